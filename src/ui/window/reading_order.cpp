#include "ui/window/reading_order.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QWidget>

#include <optional>
#include <set>

namespace tarvolo::ReadingOrder {

namespace {

bool isStop(const QWidget* w, const QWidget* root)
{
    return w->isVisibleTo(root) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

struct Walk {
    const QWidget* root;
    const QWidget* current; // kept in its place even when it is no stop, to step on from it
    std::vector<QWidget*> stops;
    std::set<const QWidget*> seen;

    void widget(QWidget* w)
    {
        if (!seen.insert(w).second || w->isWindow() || !w->isVisibleTo(root))
            return;
        if (isStop(w, root) || w == current)
            stops.push_back(w);
        if (QLayout* l = w->layout())
            layout(l);
        for (QObject* o : w->children())
            if (auto* child = qobject_cast<QWidget*>(o))
                widget(child);
    }

    void layout(QLayout* l)
    {
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem* item = l->itemAt(i);
            if (QWidget* w = item->widget())
                widget(w);
            else if (QLayout* inner = item->layout())
                layout(inner);
        }
    }
};

void bringIntoView(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(p))
            scroll->ensureWidgetVisible(w);
}

std::vector<QWidget*> walk(QWidget* root, const QWidget* current)
{
    Walk w{root, current, {}, {}};
    w.seen.insert(root);
    if (QLayout* l = root->layout())
        w.layout(l);
    for (QObject* o : root->children())
        if (auto* child = qobject_cast<QWidget*>(o))
            w.widget(child);
    return w.stops;
}

} // namespace

std::vector<QWidget*> focusStops(QWidget* root) { return walk(root, nullptr); }

bool move(QWidget* root, bool next)
{
    QWidget* current = QApplication::focusWidget();
    // The focus widget stands in its place even when it is no stop (a segment that lost its
    // selection to the menu), so Tab goes on from there rather than from the top.
    std::vector<QWidget*> stops;
    std::optional<std::size_t> self;  // the focus, when it is a stop
    std::optional<std::size_t> after; // the first stop after a focus that is none
    for (QWidget* w : walk(root, current)) {
        if (w == current && !isStop(w, root)) {
            after = stops.size();
            continue;
        }
        if (w == current)
            self = stops.size();
        stops.push_back(w);
    }
    if (stops.empty())
        return false;
    const std::size_t n = stops.size();
    std::size_t i = next ? 0 : n - 1;
    if (self)
        i = next ? (*self + 1) % n : (*self + n - 1) % n;
    else if (after)
        i = next ? *after % n : (*after + n - 1) % n;
    QWidget* target = stops[i];
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    bringIntoView(target);
    return true;
}

} // namespace tarvolo::ReadingOrder
