#include "ui/access/spoken.h"

#include "ui/access/spoken_interface.h"

#include <QWidget>

namespace tarvolo {

Spoken::Spoken() { SpokenInterface::install(); }

void Spoken::announce(QWidget* self)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent name(self, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
}

void Spoken::announceState(QWidget* self, QAccessible::State changed)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleStateChangeEvent event(self, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace tarvolo
