#include "ui/values/core_bar.h"

#include "ui/style/theme.h"
#include "ui/text/qt_text.h"
#include "ui/text/spoken_text.h"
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
constexpr double kRadius = 5;
} // namespace

CoreBar::CoreBar(const QString& label, NamedColor tint, QWidget* parent)
    : QWidget(parent), label_(label), tint_(tint), barW_(Theme::px(kBarW)), barH_(Theme::px(kBarH)),
      gap_(Theme::px(kSpacing))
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
    announce(this);
}

QString CoreBar::spokenName() const { return qs(SpokenText::core(label_.toStdString(), value_)); }
QString CoreBar::spokenValue() const { return qs(SpokenText::percent(value_)); }

QSize CoreBar::sizeHint() const
{
    QFontMetrics fm(Theme::font(Theme::Font::caption2));
    int w = std::max({barW_, fm.horizontalAdvance(QStringLiteral("100%")), fm.horizontalAdvance(label_)});
    return {w, barH_ + 2 * (gap_ + fm.height())};
}

void CoreBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    QRectF bar((width() - barW_) / 2.0, 0, barW_, barH_);
    const double radius = kRadius * barW_ / kBarW;
    QPainterPath track;
    track.addRoundedRect(bar, radius, radius);
    p.fillPath(track, Theme::style(Theme::Style::quaternary, pal));
    double h = fillHeight(value_, barH_);
    if (h > 0) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(bar.left(), bar.bottom() - h, barW_, h), std::min(radius, h / 2), radius);
        p.fillPath(fill, Theme::named(tint_, pal));
    }
    QFont f = Theme::font(Theme::Font::caption2);
    QFontMetrics fm(f);
    p.setFont(f);
    int y = barH_ + gap_;
    p.setPen(pal.color(QPalette::WindowText));
    p.drawText(QRect(0, y, width(), fm.height()), Qt::AlignCenter,
               QString::fromStdString(ViewText::percentText(value_)));
    y += fm.height() + gap_;
    p.setPen(Theme::style(Theme::Style::secondary, pal));
    p.drawText(QRect(0, y, width(), fm.height()), Qt::AlignCenter, label_);
}

} // namespace tarvolo
