#include "ui/window/scroll_anchor.h"

#include <algorithm>

#include <QCursor>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace tarvolo {

ScrollAnchor::ScrollAnchor(QScrollArea* area, std::vector<QWidget*> blocks)
    : QObject(area), area_(area), blocks_(std::move(blocks))
{
    for (QWidget* b : blocks_)
        b->installEventFilter(this);
    area_->viewport()->installEventFilter(this);
    QScrollBar* bar = area_->verticalScrollBar();
    // The user (or a scroll to a block) moved the view: what is in view now is what stays.
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        if (!correcting_)
            remember();
    });
    // The column grew: a move the old range could not take is finished now.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { correct(); });
}

void ScrollAnchor::addBlocks(const std::vector<QWidget*>& blocks, QWidget* before)
{
    for (QWidget* b : blocks)
        b->installEventFilter(this);
    blocks_.insert(std::find(blocks_.begin(), blocks_.end(), before), blocks.begin(), blocks.end());
}

void ScrollAnchor::start()
{
    drawn_ = true;
    remember();
}

int ScrollAnchor::top(const QWidget* block) const { return block->mapTo(area_->widget(), QPoint(0, 0)).y(); }

void ScrollAnchor::remember(QWidget* under)
{
    const int value = area_->verticalScrollBar()->value();
    if (!under) {
        // The block under the pointer when it rests over the column, else the first one in view.
        const QPoint at = area_->viewport()->mapFromGlobal(QCursor::pos());
        if (area_->viewport()->rect().contains(at))
            for (QWidget* b : blocks_)
                if (b->isVisible() && b->rect().contains(b->mapFrom(area_->viewport(), at)))
                    under = b;
        if (!under)
            for (QWidget* b : blocks_)
                if (b->isVisible() && top(b) >= value) {
                    under = b;
                    break;
                }
    }
    anchor_ = under;
    if (anchor_)
        anchorTop_ = top(anchor_);
    scrolled_ = value;
}

void ScrollAnchor::correct()
{
    // At the very top the page stays there, header in view, whatever the pointer rests on.
    if (!drawn_ || !anchor_ || correcting_ || scrolled_ == 0)
        return;
    QScrollBar* bar = area_->verticalScrollBar();
    const int want = scrolled_ + top(anchor_) - anchorTop_;
    if (want == bar->value())
        return;
    correcting_ = true;
    bar->setValue(want);
    correcting_ = false;
    // Clamped by a range that has not grown yet: rangeChanged finishes the move.
    if (bar->value() == want) {
        anchorTop_ = top(anchor_);
        scrolled_ = want;
    }
}

bool ScrollAnchor::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Move && watched == anchor_)
        correct();
    else if (e->type() == QEvent::Enter && watched != area_->viewport())
        remember(static_cast<QWidget*>(watched)); // the pointer came to rest over this block
    else if (e->type() == QEvent::Leave && watched == area_->viewport())
        remember();
    return QObject::eventFilter(watched, e);
}

} // namespace tarvolo
