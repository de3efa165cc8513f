/*
 * Shows a fraction as a rounded fill in a given tint over a track, and reads it out as a
 * percentage. setValue clamps the value, repaints only when the change can be seen, and announces
 * it either way.
 */
#include "ui/values/meter_bar.h"

#include "ui/style/theme.h"
#include "ui/text/qt_text.h"
#include "ui/text/spoken_text.h"
#include "ui/text/view_text.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tarvolo {

MeterBar::MeterBar(const QString& name, QWidget* parent) : QWidget(parent), name_(name)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(Theme::px(8));
}

void MeterBar::setValue(double fraction, NamedColor tint)
{
    // NaN and infinities show as full; other values are clamped to 0..1.
    const double v = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 1.0;
    if (v == value_ && tint == tint_)
        return;
    const bool crossed = tint != tint_;
    // A tint change always repaints; a value change repaints only if the fill edge moves at least
    // a quarter pixel, so 0.001 on a 200 px bar (0.2 px) does not.
    const bool seen = crossed || std::abs(v - value_) * width() >= 0.25;
    value_ = v;
    tint_ = tint;
    if (seen)
        update();
    // The change is announced even when nothing is repainted, and a tint change is passed on as
    // crossed.
    announceValue(this, crossed);
}

QSize MeterBar::sizeHint() const { return {Theme::px(120), Theme::px(8)}; }

QString MeterBar::spokenValue() const { return qs(SpokenText::percent(value_)); }

std::optional<SpokenRange> MeterBar::spokenRange() const { return SpokenRange{ViewText::percentOf(value_)}; }

void MeterBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const qreal radius = r.height() / 2;
    QPainterPath track;
    track.addRoundedRect(r, radius, radius);
    p.fillPath(track, Theme::style(Theme::Style::quaternary, palette()));
    if (Theme::highContrast())
        p.strokePath(track, QPen(Theme::separator(palette()), 1));
    if (value_ <= 0)
        return;
    QPainterPath fill;
    // The fill is never narrower than its height, so a small nonzero value still shows as a full
    // round dot.
    fill.addRoundedRect(QRectF(r.left(), r.top(), std::max(r.height(), r.width() * value_), r.height()), radius, radius);
    p.fillPath(fill, Theme::named(tint_, palette()));
}

} // namespace tarvolo
