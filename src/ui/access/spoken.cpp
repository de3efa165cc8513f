/*
 * Sends Qt accessibility events for widgets that paint their own content, and only while an
 * assistive technology is active, so idle updates cost one check. The focus test lets a value that
 * changes every tick speak only when the keyboard focus is in the widget's card, unless it crosses
 * a level. Constructing any Spoken installs the interface factory that answers the reader's
 * questions.
 */
#include "ui/access/spoken.h"

#include "ui/access/spoken_interface.h"

#include <QApplication>
#include <QWidget>

namespace tarvolo {

// Each construction calls install(), which registers the factory only the first time.
Spoken::Spoken() { SpokenInterface::install(); }

void Spoken::announce(QWidget* self)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent name(self, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
}

namespace {
// The card around `w` (the outermost group to a screen reader: a card may hold groups of its
// own), or `w` itself.
const QWidget* placeOf(const QWidget* w)
{
    const QWidget* place = w;
    // Walks up to the window and keeps the last Grouping met, so the outermost group wins: a bar
    // in a group inside a card yields the card.
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(p));
            a && a->role() == QAccessible::Grouping)
            place = p;
    return place;
}
} // namespace

bool Spoken::tellsValue(const QWidget* self, bool crossed)
{
    if (crossed)
        return true;
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* place = placeOf(self);
    // True when the focus is on the card itself or on any widget inside it.
    return focus && (focus == place || place->isAncestorOf(focus));
}

void Spoken::announceValue(QWidget* self, bool crossed)
{
    if (!QAccessible::isActive() || !tellsValue(self, crossed))
        return;
    if (crossed) {
        QAccessibleEvent name(self, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
    }
    // `self` arrives as a QWidget, so a cross-cast finds its Spoken side; widgets without a range
    // send only the name event.
    if (auto* spoken = dynamic_cast<Spoken*>(self); spoken && spoken->spokenRange()) {
        QAccessibleValueChangeEvent value(self, spoken->spokenRange()->value);
        QAccessible::updateAccessibility(&value);
    }
}

void Spoken::announceState(QWidget* self, QAccessible::State changed)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleStateChangeEvent event(self, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace tarvolo
