/*
 * Arranges child items in rows, left to right, and starts a new row when the next item would cross
 * the right edge. The items are owned by the layout. Both measuring (heightForWidth) and placing
 * (setGeometry) go through arrange, so the height reported for a width always matches the rows
 * actually laid out.
 */
#include "ui/controls/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace tarvolo {

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns the items it was given, so it deletes them here. takeAt is the way to get
    // one back undeleted.
    for (auto* item : items_)
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.push_back(item); }

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    // The remaining items move up one place, so the cached geometry must be recomputed.
    invalidate();
    return item;
}

QSize FlowLayout::sizeHint() const
{
    // One row when there is room for it.
    int w = 0, h = 0;
    for (auto* item : items_) {
        QSize s = item->sizeHint();
        // The gap goes only between items. Two items 100 wide with a gap of 8 give 208.
        w += s.width() + (w > 0 ? gap_ : 0);
        h = std::max(h, s.height());
    }
    return {w, h};
}

QSize FlowLayout::minimumSize() const
{
    QSize m;
    // Wrapping can give every item a row of its own, so the widest single minimum is enough.
    for (auto* item : items_)
        m = m.expandedTo(item->minimumSize());
    return m;
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    // Items that fit in one row share the whole width, each centred in its share, so a few of
    // them do not huddle at the left of a wide card.
    int extra = 0;
    if (const int n = count(); n > 0 && sizeHint().width() < rect.width())
        extra = (rect.width() - sizeHint().width()) / n;
    int x = rect.x(), y = rect.y(), rowHeight = 0;
    for (auto* item : items_) {
        QSize s = item->sizeHint();
        // The first item of a row never wraps, so an item wider than the rect still gets a row
        // (and overflows) instead of looping.
        if (x > rect.x() && x + s.width() > rect.right() + 1) {
            x = rect.x();
            y += rowHeight + gap_;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x + extra / 2, y), s));
        x += s.width() + extra + gap_;
        rowHeight = std::max(rowHeight, s.height());
    }
    // An empty layout gives 0.
    return y + rowHeight - rect.y();
}

} // namespace tarvolo
