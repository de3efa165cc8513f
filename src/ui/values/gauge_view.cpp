/*
 * Draws the CPU gauge: a grey three-quarter track handed to track_, a value arc in the load
 * level's colour, and three centred text lines. setValue holds an optional fraction. While it is
 * empty the gauge draws no arc and shows the dash and "Measuring…" in the secondary colour. A
 * change repaints and announces, marking a crossing when the gauge gains or loses a value or the
 * level changes. The spoken name, value and range are drawn from the same value.
 */
#include "ui/values/gauge_view.h"

#include "engine/level.h"
#include "ui/style/theme.h"
#include "ui/text/qt_text.h"
#include "ui/text/spoken_text.h"
#include "ui/text/view_text.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {
constexpr double kSide = 170;
constexpr double kLine = 14; // at kSide
// The track covers three quarters of the circle, 270 degrees.
constexpr double kTrack = 0.75;
} // namespace

GaugeView::GaugeView(QWidget* parent) : QWidget(parent) { setFixedSize(Theme::px(kSide), Theme::px(kSide)); }

double GaugeView::sweep(double fraction)
{
    // A non-finite value draws as full. The 0.005 floor keeps a dot visible, so 0 sweeps 0.00375
    // of the circle, and 0.4 sweeps 0.3, which is 108 degrees.
    double v = std::isfinite(fraction) ? fraction : 1.0;
    return std::clamp(std::max(0.005, v), 0.005, 1.0) * kTrack;
}

void GaugeView::setValue(std::optional<double> fraction)
{
    // Optional equality: two empty values are equal, so repeated "not measured" calls do nothing.
    if (fraction == value_)
        return;
    // Gaining or losing a value counts as a crossing, as does a change of level between two
    // values.
    const bool crossed = fraction.has_value() != value_.has_value() ||
                         (fraction && value_ && levelOf(*fraction) != levelOf(*value_));
    value_ = fraction;
    update();
    announceValue(this, crossed);
}

QString GaugeView::spokenName() const { return qs(SpokenText::gauge(value_)); }
QString GaugeView::spokenValue() const { return qs(SpokenText::percent(value_)); }
std::optional<SpokenRange> GaugeView::spokenRange() const
{
    if (!value_)
        return std::nullopt;
    return SpokenRange{ViewText::percentOf(*value_)};
}

QString GaugeView::percentText() const { return QString::fromStdString(ViewText::percentText(value_)); }

QString GaugeView::levelText() const { return value_ ? qs(name(levelOf(*value_))) : qs(ViewText::measuring); }

void GaugeView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    const QColor levelColor =
        value_ ? Theme::named(color(levelOf(*value_)), pal) : Theme::style(Theme::Style::secondary, pal);

    // Stroke width scales with the widget: 14 at 170 px.
    const double line = kLine * width() / kSide;
    // Inset by half the stroke so the ring's outer edge stays inside the widget.
    QRectF ring = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    // Qt measures angles counter-clockwise from three o'clock in 1/16 degree; the ring starts at
    // the lower left (225 degrees) and runs clockwise.
    constexpr int start = 225 * 16;
    QPen pen(Theme::style(Theme::Style::quaternary, pal), line, Qt::SolidLine, Qt::RoundCap);

    track_.draw(p, *this, pen.color(), [&](QPainter& q) {
        q.setPen(pen);
        // A negative span runs clockwise: 0.75 × 360 × 16 = 4320 sixteenths of a degree.
        q.drawArc(ring, start, -static_cast<int>(kTrack * 360 * 16));
    });
    p.setRenderHint(QPainter::Antialiasing);
    if (value_) {
        pen.setColor(levelColor);
        p.setPen(pen);
        // Rounded to whole sixteenths: 0.4 gives 0.3 × 5760 = 1728.
        p.drawArc(ring, start, -static_cast<int>(std::lround(sweep(*value_) * 360 * 16)));
    }

    QFont big = Theme::font(Theme::Font::gauge);
    QFont head = Theme::font(Theme::Font::headline);
    QFont cap = Theme::font(Theme::Font::caption);
    QFontMetrics fb(big), fh(head), fc(cap);
    const int spacing = Theme::px(2);
    // The three lines plus two spacings form one block, centred vertically.
    int h = fb.height() + fh.height() + fc.height() + 2 * spacing;
    int y = (height() - h) / 2;
    p.setFont(big);
    p.setPen(pal.color(QPalette::WindowText));
    p.drawText(QRect(0, y, width(), fb.height()), Qt::AlignHCenter | Qt::AlignVCenter, percentText());
    y += fb.height() + spacing;
    p.setFont(head);
    // The level name takes the level's text colour. Before the first measurement it takes the
    // secondary colour, like "Measuring…".
    p.setPen(value_ ? Theme::namedText(color(levelOf(*value_)), pal) : levelColor);
    p.drawText(QRect(0, y, width(), fh.height()), Qt::AlignCenter, levelText());
    y += fh.height() + spacing;
    p.setFont(cap);
    p.setPen(Theme::style(Theme::Style::secondary, pal));
    p.drawText(QRect(0, y, width(), fc.height()), Qt::AlignCenter, QStringLiteral("total CPU"));
}

} // namespace tarvolo
