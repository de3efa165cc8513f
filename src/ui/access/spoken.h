#pragma once
#include <QAccessible>
#include <QString>

class QWidget;

namespace tarvolo {

// What a widget that paints its content tells a screen reader: a role, a name that carries the
// value, and its state. Nothing is computed until an assistive technology asks, so a widget that
// repaints every tick pays nothing for this while none is listening.
class Spoken {
public:
    virtual ~Spoken() = default;
    virtual QAccessible::Role spokenRole() const { return QAccessible::StaticText; }
    virtual QString spokenName() const = 0;
    virtual QString spokenDescription() const { return {}; }
    // The bare value ("43 %") for platforms that read it apart from the name.
    virtual QString spokenValue() const { return {}; }
    virtual void addSpokenState(QAccessible::State&) const {}
    // True when the name says everything the child widgets show: they are left out of the tree,
    // so the reader says it once.
    virtual bool speaksForChildren() const { return false; }

    // The name (and value) may have changed: tells a listening assistive technology; a cheap
    // check otherwise.
    static void announce(QWidget* self);
    // A state named in `changed` has changed.
    static void announceState(QWidget* self, QAccessible::State changed);

protected:
    Spoken();
};

} // namespace tarvolo
