#include "ui/access/child_order.h"

#include <QAccessible>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace tarvolo::ChildOrder {

namespace {
void collect(QLayout* l, const QWidget* owner, std::vector<QWidget*>& out)
{
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* item = l->itemAt(i);
        if (QWidget* w = item->widget(); w && w->parentWidget() == owner)
            out.push_back(w);
        else if (QLayout* inner = item->layout())
            collect(inner, owner, out);
    }
}
} // namespace

void followLayout(QWidget* w)
{
    if (!w || !w->layout())
        return;
    std::vector<QWidget*> laid;
    collect(w->layout(), w, laid);
    // The laid-out children as they stand among the children now.
    std::vector<QWidget*> now;
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && std::find(laid.begin(), laid.end(), c) != laid.end())
            now.push_back(c);
    if (now == laid)
        return;
    // Raising moves a child to the end of the list: raised in layout order, they end in it.
    // Laid-out widgets never overlap, so nothing shows through differently.
    for (QWidget* c : laid)
        c->raise();
    if (QAccessible::isActive()) {
        QAccessibleEvent reorder(w, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
}

} // namespace tarvolo::ChildOrder
