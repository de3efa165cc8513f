#include "ui/access/spoken_interface.h"

#include "ui/access/spoken.h"

#include <QAbstractButton>

namespace tarvolo {

namespace {

QAccessibleInterface* make(const QString&, QObject* object)
{
    auto* w = qobject_cast<QWidget*>(object);
    auto* spoken = dynamic_cast<Spoken*>(object);
    return w && spoken ? new SpokenInterface(w, spoken) : nullptr;
}

QAbstractButton* buttonOf(QWidget* w) { return qobject_cast<QAbstractButton*>(w); }

} // namespace

SpokenInterface::SpokenInterface(QWidget* w, Spoken* spoken) : QAccessibleWidget(w), spoken_(spoken) {}

void SpokenInterface::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&make);
        return true;
    }();
    (void)installed;
}

QAccessible::Role SpokenInterface::role() const { return spoken_->spokenRole(); }

QString SpokenInterface::text(QAccessible::Text t) const
{
    // A name or description the program set on the widget itself wins.
    switch (t) {
    case QAccessible::Name:
        return widget()->accessibleName().isEmpty() ? spoken_->spokenName() : widget()->accessibleName();
    case QAccessible::Description:
        return widget()->accessibleDescription().isEmpty() ? spoken_->spokenDescription()
                                                             : widget()->accessibleDescription();
    case QAccessible::Value: return spoken_->spokenValue();
    default: return QAccessibleWidget::text(t);
    }
}

QAccessible::State SpokenInterface::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    if (QAbstractButton* b = buttonOf(widget()); b && b->isCheckable()) {
        s.checkable = true;
        s.checked = b->isChecked();
    }
    spoken_->addSpokenState(s);
    return s;
}

int SpokenInterface::childCount() const { return spoken_->speaksForChildren() ? 0 : QAccessibleWidget::childCount(); }

QAccessibleInterface* SpokenInterface::child(int index) const
{
    return spoken_->speaksForChildren() ? nullptr : QAccessibleWidget::child(index);
}

int SpokenInterface::indexOfChild(const QAccessibleInterface* child) const
{
    return spoken_->speaksForChildren() ? -1 : QAccessibleWidget::indexOfChild(child);
}

QAccessibleInterface* SpokenInterface::childAt(int x, int y) const
{
    return spoken_->speaksForChildren() ? nullptr : QAccessibleWidget::childAt(x, y);
}

QStringList SpokenInterface::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (QAbstractButton* b = buttonOf(widget()); b && b->isEnabled())
        names.prepend(b->isCheckable() ? toggleAction() : pressAction());
    return names;
}

void SpokenInterface::doAction(const QString& action)
{
    QAbstractButton* b = buttonOf(widget());
    if (b && b->isEnabled() && (action == pressAction() || action == toggleAction())) {
        b->click();
        return;
    }
    QAccessibleWidget::doAction(action);
}

} // namespace tarvolo
