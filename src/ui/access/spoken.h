#pragma once
#include <QAccessible>
#include <QString>

#include <optional>

class QWidget;

namespace tarvolo {

// A value a screen reader reads through its value interface: a percentage, a score out of 100.
struct SpokenRange {
    double value = 0;
    double minimum = 0;
    double maximum = 100;
};

// What a widget that paints its content tells a screen reader: a role, a name, a value and its
// state. Nothing is computed until an assistive technology asks, so a widget that
// repaints every tick pays nothing for this while none is listening.
class Spoken {
public:
    virtual ~Spoken() = default;
    virtual QAccessible::Role spokenRole() const { return QAccessible::StaticText; }
    virtual QString spokenName() const = 0;
    virtual QString spokenDescription() const { return {}; }
    // The bare value ("43 %") for platforms that read it apart from the name.
    virtual QString spokenValue() const { return {}; }
    // The value as a number, for the value interface; none for a widget that holds no one value.
    virtual std::optional<SpokenRange> spokenRange() const { return std::nullopt; }
    virtual void addSpokenState(QAccessible::State&) const {}
    // True when the name says everything the child widgets show: they are left out of the tree,
    // so the reader says it once.
    virtual bool speaksForChildren() const { return false; }
    // True for a child widget whose words the name (or the group's name) already says, such as
    // a caption the group is named by: left out of the tree.
    virtual bool speaksFor(const QObject* child) const
    {
        (void)child;
        return speaksForChildren();
    }

    // The name (and value) may have changed: tells a listening assistive technology; a cheap
    // check otherwise.
    static void announce(QWidget* self);
    // The value has changed. A value that moves every tick is told only where the person is (the
    // keyboard focus in the same card) or when it crosses a level (`crossed`, which also tells
    // the name, as it names the level): a bar below the fold does not talk every few seconds.
    static void announceValue(QWidget* self, bool crossed);
    // Whether such a change is told: `crossed`, or the focus is in `self`'s card.
    static bool tellsValue(const QWidget* self, bool crossed);
    // A state named in `changed` has changed.
    static void announceState(QWidget* self, QAccessible::State changed);

protected:
    Spoken();
};

} // namespace tarvolo
