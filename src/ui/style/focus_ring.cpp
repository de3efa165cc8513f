#include "ui/style/focus_ring.h"

#include "ui/style/theme.h"

#include <QPainter>
#include <QWidget>

namespace tarvolo::FocusRing {

bool shown(const QWidget* w)
{
    return w->hasFocus() && w->window() && w->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void paint(QPainter& p, const QRectF& r, const QPalette& palette, qreal radius)
{
    const qreal band = std::max(2.0, 2 * Theme::scale());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(palette.color(QPalette::Highlight), band));
    const QRectF outer = r.adjusted(band / 2, band / 2, -band / 2, -band / 2);
    p.drawRoundedRect(outer, radius, radius);
    p.setPen(QPen(palette.color(QPalette::Base), 1));
    const qreal in = band / 2 + 0.5;
    p.drawRoundedRect(outer.adjusted(in, in, -in, -in), std::max<qreal>(0, radius - in), std::max<qreal>(0, radius - in));
    p.restore();
}

} // namespace tarvolo::FocusRing
