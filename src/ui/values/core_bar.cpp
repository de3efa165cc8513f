#include "ui/values/core_bar.h"

#include "ui/style/theme.h"
#include "ui/text/view_text.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {
constexpr int kBarW = 26;
constexpr int kBarH = 90;
constexpr int kSpacing = 4;
} // namespace

CoreBar::CoreBar(const QString& label, NamedColor tint, QWidget* parent)
    : QWidget(parent), label_(label), tint_(tint)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double CoreBar::fillHeight(double fraction, double barHeight)
{
    if (!std::isfinite(fraction))
        return 0;
    return std::clamp(fraction, 0.0, 1.0) * barHeight;
}

void CoreBar::setValue(double fraction)
{
    if (fraction == value_)
        return;
    value_ = fraction;
    update();
}

QSize CoreBar::sizeHint() const
{
    QFontMetrics fm(Theme::font(Theme::Font::caption2));
    int w = std::max({kBarW, fm.horizontalAdvance(QStringLiteral("100%")), fm.horizontalAdvance(label_)});
    return {w, kBarH + 2 * (kSpacing + fm.height())};
}

void CoreBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    QRectF bar((width() - kBarW) / 2.0, 0, kBarW, kBarH);
    QPainterPath track;
    track.addRoundedRect(bar, 5, 5);
    p.fillPath(track, Theme::style(Theme::Style::quaternary, pal));
    double h = fillHeight(value_, kBarH);
    if (h > 0) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(bar.left(), bar.bottom() - h, kBarW, h), std::min(5.0, h / 2), 5);
        p.fillPath(fill, Theme::named(tint_, pal));
    }
    QFont f = Theme::font(Theme::Font::caption2);
    QFontMetrics fm(f);
    p.setFont(f);
    int y = kBarH + kSpacing;
    p.setPen(pal.color(QPalette::WindowText));
    p.drawText(QRect(0, y, width(), fm.height()), Qt::AlignCenter,
               QString::fromStdString(ViewText::percentText(value_)));
    y += fm.height() + kSpacing;
    p.setPen(Theme::style(Theme::Style::secondary, pal));
    p.drawText(QRect(0, y, width(), fm.height()), Qt::AlignCenter, label_);
}

} // namespace tarvolo
