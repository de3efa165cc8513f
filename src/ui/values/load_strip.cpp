/*
 * Draws a row of cells that share the width evenly, and turns pointer and key input into a current
 * index. current_ is the only state: point changes it, repaints and emits pointed, while clicks
 * and Return, Enter or Space emit chosen. cellRect and cellAt use the same proportional split, so
 * a hit test lands on the cell that is drawn there.
 */
#include "ui/values/load_strip.h"

#include "ui/style/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace tarvolo {

LoadStrip::LoadStrip(const QString& name, QWidget* parent) : QWidget(parent), name_(name)
{
    setFixedHeight(Theme::px(22));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void LoadStrip::setCells(std::vector<HistoryRecordText::Cell> cells)
{
    cells_ = std::move(cells);
    // A current index beyond the new end is reset to -1 without emitting pointed.
    if (current_ >= static_cast<int>(cells_.size()))
        current_ = -1;
    update();
}

QSize LoadStrip::sizeHint() const { return {Theme::px(400), Theme::px(22)}; }

QRect LoadStrip::cellRect(int index) const
{
    const int n = static_cast<int>(cells_.size());
    if (index < 0 || index >= n)
        return {};
    // Edges are floor(width*i/n), so cells tile the width without gaps; width 100 and n 3 give
    // 0–33, 33–66 and 66–100.
    const int left = static_cast<int>(std::floor(static_cast<double>(width()) * index / n));
    const int right = static_cast<int>(std::floor(static_cast<double>(width()) * (index + 1) / n));
    // Each cell is at least one pixel wide, even when there are more cells than pixels.
    return {left, 0, std::max(1, right - left), height()};
}

int LoadStrip::cellAt(QPoint at) const
{
    const int n = static_cast<int>(cells_.size());
    if (n == 0 || width() <= 0 || at.x() < 0 || at.x() >= width() || at.y() < 0 || at.y() >= height())
        return -1;
    // min keeps the last pixel from rounding up to n.
    return std::min(n - 1, static_cast<int>(static_cast<double>(at.x()) * n / width()));
}

void LoadStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor empty = Theme::separator(palette());
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
        const auto& c = cells_[static_cast<std::size_t>(i)];
        p.fillRect(cellRect(i), c.recorded ? Theme::named(color(c.level), palette()) : empty);
    }
    if (current_ >= 0) {
        // The pointed cell gets a frame in the text colour, so it shows on every level colour.
        p.setPen(QPen(palette().color(QPalette::WindowText), Theme::px(2)));
        p.drawRect(cellRect(current_).adjusted(1, 1, -1, -1));
    }
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void LoadStrip::point(int index)
{
    if (index == current_)
        return;
    current_ = index;
    update();
    emit pointed(index);
}

void LoadStrip::mouseMoveEvent(QMouseEvent* e) { point(cellAt(e->position().toPoint())); }

void LoadStrip::mousePressEvent(QMouseEvent* e)
{
    const int i = cellAt(e->position().toPoint());
    if (e->button() != Qt::LeftButton || i < 0)
        return;
    point(i);
    emit chosen(i);
}

void LoadStrip::leaveEvent(QEvent*)
{
    // With focus the keyboard owns the current cell, so moving the mouse out keeps it.
    if (!hasFocus())
        point(-1);
}

void LoadStrip::keyPressEvent(QKeyEvent* e)
{
    const int n = static_cast<int>(cells_.size());
    // With no cells, every key goes on to QWidget.
    if (n == 0)
        return QWidget::keyPressEvent(e);
    switch (e->key()) {
    // With nothing current, Left and Right both start at the last cell.
    case Qt::Key_Left: point(current_ < 0 ? n - 1 : std::max(0, current_ - 1)); break;
    case Qt::Key_Right: point(current_ < 0 ? n - 1 : std::min(n - 1, current_ + 1)); break;
    case Qt::Key_Home: point(0); break;
    case Qt::Key_End: point(n - 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current_ >= 0)
            emit chosen(current_);
        break;
    // Unhandled keys go to QWidget so parents can use them; handled ones are accepted below.
    default: return QWidget::keyPressEvent(e);
    }
    e->accept();
}

} // namespace tarvolo
