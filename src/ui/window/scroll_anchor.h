#pragma once
#include <QObject>
#include <QPointer>

#include <vector>

class QScrollArea;
class QWidget;

namespace tarvolo {

// Keeps what the user is looking at where it is on screen when blocks above it change height (a
// finding or a health factor that comes and goes around its threshold): the block under the
// pointer, or else the first block whose top is in view, is the anchor, and the column scrolls
// by as much as the anchor moved.
class ScrollAnchor : public QObject {
public:
    // `blocks` are the column's widgets, top to bottom.
    ScrollAnchor(QScrollArea* area, std::vector<QWidget*> blocks);

    // Blocks built later, in their place above `before`.
    void addBlocks(const std::vector<QWidget*>& blocks, QWidget* before);
    // From the first frame on: the column's first layout is no change to make up for.
    void start();
    QWidget* anchor() const { return anchor_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void remember(QWidget* under = nullptr);
    void correct();
    int top(const QWidget* block) const;

    QScrollArea* area_;
    std::vector<QWidget*> blocks_;
    QPointer<QWidget> anchor_;
    int anchorTop_ = 0; // where the anchor stood in the column, and the scroll value then
    int scrolled_ = 0;
    bool correcting_ = false;
    bool drawn_ = false;
};

} // namespace tarvolo
