/*
 * Draws the health ring: a full grey circle handed to track_, a clockwise arc from the top
 * covering score/100 in the given colour, and the score over "/ 100". setHealth stores the score,
 * colour, verdict label and factors. It repaints only when the score or colour changes, and
 * announces with a crossing when the label changes. setMeasuring returns the ring to the
 * unmeasured state. The spoken description lists the factors only while a score exists.
 */
#include "ui/values/health_ring.h"

#include "ui/style/theme.h"
#include "ui/text/qt_text.h"
#include "ui/text/spoken_text.h"
#include "ui/text/view_text.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {
constexpr double kSide = 96;
constexpr double kLine = 10; // at kSide
} // namespace

HealthRing::HealthRing(QWidget* parent) : QWidget(parent) { setFixedSize(Theme::px(kSide), Theme::px(kSide)); }

// 73 gives 0.73; scores above 100 give 1 and negative scores give 0.
double HealthRing::arc(int score) { return std::clamp(score / 100.0, 0.0, 1.0); }

void HealthRing::setHealth(int score, NamedColor color, const std::string& label, const Factors& factors)
{
    // The optional score equals an int only when measured with that value, so the first setHealth
    // call always proceeds. Identical input neither repaints nor announces.
    if (score == score_ && color == color_ && label == label_ && factors == factors_)
        return;
    // Label and factors are not painted. A change in them only announces, because they reach the
    // user through the spoken name and description.
    const bool redraw = score != score_ || color != color_;
    const bool crossed = label != label_;
    score_ = score;
    color_ = color;
    label_ = label;
    factors_ = factors;
    if (redraw)
        update();
    announceValue(this, crossed);
}

void HealthRing::setMeasuring()
{
    // Already unmeasured: no repaint and no announcement.
    if (!score_)
        return;
    score_.reset();
    label_.clear();
    // color_ is kept; it is not drawn while there is no score.
    factors_.clear();
    update();
    // Losing the score is always announced as a crossing.
    announceValue(this, true);
}

QString HealthRing::spokenName() const { return qs(SpokenText::health(score_, label_)); }
QString HealthRing::spokenValue() const { return score_ ? QString::number(*score_) : QString(); }
std::optional<SpokenRange> HealthRing::spokenRange() const
{
    if (!score_)
        return std::nullopt;
    return SpokenRange{static_cast<double>(*score_)};
}
QString HealthRing::spokenDescription() const
{
    return score_ ? qs(SpokenText::healthFactors(factors_)) : QString();
}

void HealthRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    const double line = kLine * width() / kSide;
    QRectF ring = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    QPen pen(Theme::style(Theme::Style::quaternary, pal), line);
    track_.draw(p, *this, pen.color(), [&](QPainter& q) {
        q.setPen(pen);
        q.drawEllipse(ring);
    });
    p.setRenderHint(QPainter::Antialiasing);
    // From twelve o'clock, clockwise (Qt's angles run counter-clockwise in 1/16 degree).
    if (int span = score_ ? static_cast<int>(std::lround(arc(*score_) * 360 * 16)) : 0; span > 0) {
        pen.setColor(Theme::named(color_, pal));
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawArc(ring, 90 * 16, -span);
    }

    QFont big = Theme::font(Theme::Font::score);
    QFont small = Theme::font(Theme::Font::caption2);
    QFontMetrics fb(big), fs(small);
    // The score and "/ 100" are stacked with no spacing and centred vertically as one block.
    int h = fb.height() + fs.height();
    int y = (height() - h) / 2;
    p.setFont(big);
    p.setPen(pal.color(QPalette::WindowText));
    p.drawText(QRect(0, y, width(), fb.height()), Qt::AlignCenter,
               score_ ? QString::number(*score_) : qs(ViewText::unmeasured));
    p.setFont(small);
    p.setPen(Theme::style(Theme::Style::secondary, pal));
    p.drawText(QRect(0, y + fb.height(), width(), fs.height()), Qt::AlignCenter, QStringLiteral("/ 100"));
}

} // namespace tarvolo
