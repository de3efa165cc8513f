#include "ui/values/segmented_control.h"

#include "ui/style/icons.h"
#include "ui/style/theme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tarvolo {

namespace {
constexpr int kPadX = 10;
constexpr int kHeight = 24;
constexpr int kIconGap = 4;
constexpr int kIconPx = 14;
} // namespace

SegmentedControl::SegmentedControl(std::vector<Segment> segments, QWidget* parent)
    : QWidget(parent), segments_(std::move(segments))
{
    setFont(Theme::font(Theme::Font::body));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void SegmentedControl::setSelected(int index)
{
    if (index == selected_ || index < -1 || index >= count())
        return;
    selected_ = index;
    update();
}

int SegmentedControl::segmentWidth(int index) const
{
    const auto& s = segments_[static_cast<std::size_t>(index)];
    int w = fontMetrics().horizontalAdvance(s.text) + 2 * Theme::px(kPadX);
    if (!s.symbol.empty() && Icons::available() && !Icons::glyph(s.symbol).isEmpty())
        w += Theme::px(kIconPx) + Theme::px(kIconGap);
    return w;
}

QRect SegmentedControl::segmentRect(int index) const
{
    int x = 1;
    for (int i = 0; i < index; ++i)
        x += segmentWidth(i);
    return {x, 1, index >= 0 && index < count() ? segmentWidth(index) : 0, height() - 2};
}

QSize SegmentedControl::sizeHint() const
{
    int w = 2;
    for (int i = 0; i < count(); ++i)
        w += segmentWidth(i);
    return {w, std::max(Theme::px(kHeight), fontMetrics().height() + Theme::px(8))};
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const bool dark = Theme::isDark(pal);
    QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outer;
    outer.addRoundedRect(frame, 6, 6);
    p.fillPath(outer, Theme::style(Theme::Style::quaternary, pal));

    for (int i = 0; i < count(); ++i) {
        QRect r = segmentRect(i);
        const auto& s = segments_[static_cast<std::size_t>(i)];
        if (i == selected_) {
            QPainterPath sel;
            sel.addRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 5, 5);
            p.fillPath(sel, dark ? QColor(0x63, 0x63, 0x66) : QColor(Qt::white));
        } else if (i > 0 && i != selected_ + 1) {
            p.setPen(Theme::withOpacity(pal.color(QPalette::WindowText), 0.2));
            p.drawLine(QPointF(r.left() + 0.5, r.top() + 5), QPointF(r.left() + 0.5, r.bottom() - 4));
        }
        QColor text = pal.color(QPalette::WindowText);
        if (i != selected_)
            text = Theme::withOpacity(text, 0.8);
        p.setPen(text);
        int x = r.left() + Theme::px(kPadX);
        QString g = s.symbol.empty() ? QString() : Icons::glyph(s.symbol);
        if (!g.isEmpty() && Icons::available()) {
            const int icon = Theme::px(kIconPx);
            p.setFont(Icons::font(icon));
            p.drawText(QRect(x, r.top(), icon, r.height()), Qt::AlignCenter, g);
            x += icon + Theme::px(kIconGap);
        }
        p.setFont(font());
        p.drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, s.text);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent* e)
{
    pressed_ = -1;
    for (int i = 0; i < count(); ++i)
        if (segmentRect(i).contains(e->position().toPoint()))
            pressed_ = i;
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* e)
{
    int hit = pressed_;
    pressed_ = -1;
    if (hit < 0 || !segmentRect(hit).contains(e->position().toPoint()))
        return;
    if (hit != selected_) {
        selected_ = hit;
        update();
    }
    emit activated(hit);
}

void SegmentedControl::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        updateGeometry();
}

} // namespace tarvolo
