/*
 * Shows one processor's load as a fixed-size bar filled from the bottom, with its percentage and
 * label centred beneath. setValue records every value but repaints and announces only visible
 * changes. It measures each change against drawn_, the last repainted value, and the automatic
 * tint follows drawn_'s load level. The two texts are QStaticText: shape() lays them out in the
 * caption font at paint time, and they are laid out again only when that font or the percentage
 * text changes.
 */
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

// Bar width, bar height and gap are the 26, 90 and 4 design sizes scaled by Theme::px.
CoreBar::CoreBar(const QString& label, std::optional<NamedColor> tint, QWidget* parent)
    : QWidget(parent), label_(label), tint_(tint), barW_(Theme::px(kBarW)), barH_(Theme::px(kBarH)),
      gap_(Theme::px(kSpacing))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    name_.setTextFormat(Qt::PlainText);
    percent_.setTextFormat(Qt::PlainText);
    name_.setText(label_);
    // Starts as "0%" for value_ 0. Layout waits for the first paint, because no font has been
    // recorded yet.
    percent_.setText(QString::fromStdString(ViewText::percentText(value_)));
}

void CoreBar::shape()
{
    const QFont f = Theme::font(Theme::Font::caption2);
    // Lays out again only when Theme's caption2 font differs from the font the texts were last
    // prepared in.
    if (f == shapedIn_)
        return;
    shapedIn_ = f;
    name_.prepare(QTransform(), f);
    percent_.prepare(QTransform(), f);
}

double CoreBar::fillHeight(double fraction, double barHeight)
{
    // A non-finite fraction leaves the bar empty. Otherwise the fraction is clamped to 0..1, so
    // 0.5 in a 90 px bar fills 45.
    if (!std::isfinite(fraction))
        return 0;
    return std::clamp(fraction, 0.0, 1.0) * barHeight;
}

void CoreBar::setValue(double fraction)
{
    if (fraction == value_)
        return;
    const QString text = QString::fromStdString(ViewText::percentText(fraction));
    // A change that moves the fill by less than a quarter of a pixel and leaves the percentage
    // as it reads shows nothing new.
    const bool seen = text != percent_.text() ||
                      std::abs(fillHeight(fraction, barH_) - fillHeight(drawn_, barH_)) >= 0.25;
    // value_ updates even when nothing is repainted, so value() and the spoken value stay current.
    // Small steps add up against drawn_ until together they cross the threshold.
    value_ = fraction;
    if (!seen)
        return;
    // This must run before drawn_ is overwritten, because it compares the new value's level with
    // the level last painted.
    const bool crossed = levelOf(fraction) != levelOf(drawn_);
    drawn_ = fraction;
    if (text != percent_.text()) {
        percent_.setText(text);
        // Before the first paint no font is recorded, so layout is left to shape() in paintEvent.
        if (shapedIn_ != QFont())
            percent_.prepare(QTransform(), shapedIn_);
    }
    update();
    announceValue(this, crossed);
}

// A fixed tint wins. Without one, the level colour comes from drawn_, the value last repainted.
NamedColor CoreBar::tint() const { return tint_ ? *tint_ : color(levelOf(drawn_)); }

QString CoreBar::spokenName() const { return qs(SpokenText::core(label_.toStdString())); }
QString CoreBar::spokenValue() const { return qs(SpokenText::percent(value_)); }
std::optional<SpokenRange> CoreBar::spokenRange() const { return SpokenRange{ViewText::percentOf(value_)}; }

QSize CoreBar::sizeHint() const
{
    QFontMetrics fm(Theme::font(Theme::Font::caption2));
    // Wide enough for the bar, "100%" and the label. Tall enough for the bar plus two text lines,
    // each preceded by a gap.
    int w = std::max({barW_, fm.horizontalAdvance(QStringLiteral("100%")), fm.horizontalAdvance(label_)});
    return {w, barH_ + 2 * (gap_ + fm.height())};
}

void CoreBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    QRectF bar((width() - barW_) / 2.0, 0, barW_, barH_);
    // Corner radius scales with the bar: 5 at a width of 26.
    const double radius = kRadius * barW_ / kBarW;
    QPainterPath track;
    track.addRoundedRect(bar, radius, radius);
    p.fillPath(track, Theme::style(Theme::Style::quaternary, pal));
    // The fill height is taken from value_.
    double h = fillHeight(value_, barH_);
    if (h > 0) {
        QPainterPath fill;
        // The first radius is capped at half the fill's height, so a 4 px fill uses 2.
        fill.addRoundedRect(QRectF(bar.left(), bar.bottom() - h, barW_, h), std::min(radius, h / 2), radius);
        p.fillPath(fill, Theme::named(tint(), pal));
    }
    // Runs before shapedIn_ is read below, so metrics and drawing use the font the texts were laid
    // out in.
    shape();
    QFontMetrics fm(shapedIn_);
    p.setFont(shapedIn_);
    // Centred in a line of the font's height, as the texts were drawn before they were cached.
    auto centred = [&](const QStaticText& t, int y) {
        const QSizeF size = t.size();
        p.drawStaticText(QPointF((width() - size.width()) / 2.0, y + (fm.height() - size.height()) / 2.0), t);
    };
    // The percentage line starts one gap below the bar, and the name starts one line height and
    // one gap further down.
    int y = barH_ + gap_;
    p.setPen(pal.color(QPalette::WindowText));
    centred(percent_, y);
    y += fm.height() + gap_;
    p.setPen(Theme::style(Theme::Style::secondary, pal));
    centred(name_, y);
}

} // namespace tarvolo
