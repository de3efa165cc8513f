#include "ui/style/focus_ring.h"

#include "ui/style/theme.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace tarvolo::FocusRing {

bool shown(const QWidget* w)
{
    return w->hasFocus() && w->window() && w->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

QColor colour(const QPalette& palette, std::optional<QColor> fill)
{
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor card = Theme::cardBackground(palette);
    if (!fill)
        return highlight;
    const QColor under = Theme::over(*fill, card);
    // The band must stand out from the card around the control and, where it can, from the
    // control's own colour; where neither colour does, the inner line does that part.
    auto worst = [&](const QColor& c) { return std::min(Theme::contrastRatio(c, under), Theme::contrastRatio(c, card)); };
    const QColor text = palette.color(QPalette::WindowText);
    return worst(highlight) >= worst(text) ? highlight : text;
}

QColor innerColour(const QPalette& palette) { return palette.color(QPalette::Base); }

void paint(QPainter& p, const QRectF& r, const QPalette& palette, qreal radius, std::optional<QColor> fill)
{
    const qreal band = std::max(2.0, 2 * Theme::scale());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour(palette, fill), band));
    const QRectF outer = r.adjusted(band / 2, band / 2, -band / 2, -band / 2);
    p.drawRoundedRect(outer, radius, radius);
    p.setPen(QPen(innerColour(palette), 1));
    const qreal in = band / 2 + 0.5;
    p.drawRoundedRect(outer.adjusted(in, in, -in, -in), std::max<qreal>(0, radius - in), std::max<qreal>(0, radius - in));
    p.restore();
}

} // namespace tarvolo::FocusRing
