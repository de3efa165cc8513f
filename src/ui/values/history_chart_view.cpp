/*
 * Plots up to three CPU histories (total, performance, efficiency) over time in a fixed-height
 * widget. setHistories turns each history into points in chart units (x in seconds before now, y
 * in percent) held in series_, and skips work when the points would be unchanged. paintEvent maps
 * those points into plotRect and strokes them over a background pixmap. The pixmap holds the grid,
 * axis labels, level threshold rules and legend. It is rebuilt after a palette or font change, a
 * series-count change, a new x range, or a new size or pixel ratio. setSeriesCount decides how
 * many lines and legend entries are drawn.
 */
#include "ui/values/history_chart_view.h"

#include "engine/level.h"
#include "ui/text/history_points.h"
#include "ui/text/qt_text.h"
#include "ui/text/spoken_text.h"
#include "ui/style/theme.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace tarvolo {

namespace {
// One dashed rule per level, in that level's colour, at HistoryChart::thresholds in the same
// order.
constexpr Level kRuleLevels[4] = {Level::light, Level::moderate, Level::heavy, Level::maxed};
// Pen widths by series: the total line is the thickest.
constexpr qreal kWidths[3] = {2.5, 1.5, 1.5};
constexpr int kLegendGap = 8;
constexpr int kSwatch = 12;

void fill(QPolygonF& out, const std::vector<double>& history, double interval)
{
    // Same positions as the chart's points: x = (i - count) x interval, truncated.
    const auto count = static_cast<long>(history.size());
    out.resize(static_cast<qsizetype>(count));
    for (long i = 0; i < count; ++i) {
        // With 3 samples at interval 2, x is -6, -4 and -2. With interval 1.5 it is -4.5, -3 and
        // -1.5, truncated toward zero to -4, -3 and -1. y is the fraction × 100.
        double x = static_cast<double>(i - count) * interval;
        out[static_cast<qsizetype>(i)] = QPointF(static_cast<int>(x), history[static_cast<std::size_t>(i)] * 100);
    }
}

// Whether `points` are what fill would make of `history`.
bool drawnAs(const QPolygonF& points, const std::vector<double>& history, double interval)
{
    // Repeats fill's exact arithmetic so the floating-point comparisons below can match. A
    // different size, or any point that differs, returns false.
    const auto count = static_cast<long>(history.size());
    if (points.size() != count)
        return false;
    for (long i = 0; i < count; ++i) {
        const QPointF& p = points[static_cast<qsizetype>(i)];
        if (p.y() != history[static_cast<std::size_t>(i)] * 100 ||
            p.x() != static_cast<int>(static_cast<double>(i - count) * interval))
            return false;
    }
    return true;
}

QColor seriesColor(int i, const QPalette& pal)
{
    // Series 0 takes the accent colour, series 1 pink, and any other teal.
    if (i == 0)
        return Theme::style(Theme::Style::accent, pal);
    return Theme::named(i == 1 ? NamedColor::pink : NamedColor::teal, pal);
}
} // namespace

HistoryChartView::HistoryChartView(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(Theme::px(200));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString HistoryChartView::seriesName(int i)
{
    const char* names[3] = {HistoryChart::totalName, HistoryChart::perfName, HistoryChart::effName};
    // The index is clamped, so an out-of-range index gets the nearest series name.
    return QString::fromUtf8(names[std::clamp(i, 0, 2)]);
}

void HistoryChartView::setHistories(const std::vector<double>& total, const std::vector<double>& pHist,
                                    const std::vector<double>& eHist, double interval)
{
    // A full history of steady values draws the same lines: nothing to repaint.
    if (interval == interval_ && drawnAs(series_[0], total, interval) && drawnAs(series_[1], pHist, interval) &&
        drawnAs(series_[2], eHist, interval))
        return;
    fill(series_[0], total, interval);
    fill(series_[1], pHist, interval);
    fill(series_[2], eHist, interval);
    interval_ = interval;
    // A new xMin_ no longer matches backgroundXMin_, which makes the next paint rebuild the
    // background.
    xMin_ = HistoryChart::xMin(interval);
    xStride_ = HistoryChart::xStride(interval);
    update();
    announce(this);
}

QString HistoryChartView::spokenName() const
{
    std::vector<std::pair<std::string, double>> latest;
    // The lines drawn, no more: a reader hears what the legend lists.
    for (int i = 0; i < seriesCount_; ++i)
        if (const QPolygonF& s = series_[static_cast<std::size_t>(i)]; !s.isEmpty())
            latest.emplace_back(seriesName(i).toStdString(), s.last().y() / 100);
    return qs(SpokenText::chart(HistoryChart::title(interval_), latest));
}

void HistoryChartView::setSeriesCount(int count)
{
    // The count is clamped to 1..3.
    count = std::clamp(count, 1, 3);
    if (count == seriesCount_)
        return;
    seriesCount_ = count;
    backgroundValid_ = false; // the legend lists what is drawn
    update();
}

QRectF HistoryChartView::plotRect() const
{
    // Room for the y labels on the left, the x labels and the legend below.
    const QFontMetrics fa(Theme::font(Theme::Font::caption2)), fl(Theme::font(Theme::Font::caption));
    // Left margin: the width of "100%" plus 6 px for the y labels.
    const int left = fa.horizontalAdvance(QStringLiteral("100%")) + 6;
    // Bottom margin: an x-label line, a 6 px gap, a legend line and the legend gap.
    const int bottom = fa.height() + Theme::px(6) + fl.height() + Theme::px(kLegendGap);
    // Half an axis line on top lets the "100%" label centre on the top grid line. On the right,
    // half the width of "0s" plus 2 px lets the newest x label fit.
    return QRectF(left, fa.height() / 2.0, width() - left - fa.horizontalAdvance(QStringLiteral("0s")) / 2.0 - 2,
                  height() - bottom - fa.height() / 2.0);
}

void HistoryChartView::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // These changes alter the colours or text metrics in the cached picture.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::FontChange)
        backgroundValid_ = false;
}

void HistoryChartView::paintEvent(QPaintEvent* e)
{
    const QRectF plot = plotRect();
    // A widget too small for a plot draws nothing.
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    const qreal dpr = devicePixelRatioF();
    // The cache is stale when invalidated, built for another x range, or sized for another size or
    // pixel ratio.
    const bool stale = !backgroundValid_ || backgroundXMin_ != xMin_ || background_.size() != size() * dpr;
    QPainter p(this);
    // The background is drawn straight into the clipped area, and the cache stays stale until a
    // paint covers the whole widget.
    if (stale && !e->rect().contains(rect())) {
        // Only an edge is in view (the bottom of the first screen): that edge is drawn as is,
        // and the whole picture is kept once it is all exposed.
        p.save();
        p.setClipRect(e->rect());
        p.setRenderHint(QPainter::Antialiasing);
        paintBackground(p, plot);
        p.restore();
    } else {
        if (stale) {
            // The pixmap is sized in device pixels, and its pixel ratio makes drawPixmap place it
            // at logical size.
            background_ = QPixmap(size() * dpr);
            background_.setDevicePixelRatio(dpr);
            background_.fill(Qt::transparent);
            QPainter bp(&background_);
            bp.setRenderHint(QPainter::Antialiasing);
            paintBackground(bp, plot);
            backgroundXMin_ = xMin_;
            backgroundValid_ = true;
        }
        p.drawPixmap(0, 0, background_);
    }
    p.setRenderHint(QPainter::Antialiasing);
    // The time axis runs from xMin_ to 0. With xMin_ -60, a plot left of 40 and a width of 300, x
    // = -30 maps to 40 + 30/60 × 300 = 190. A non-negative xMin_ uses a span of 1 to avoid
    // dividing by zero.
    const double span = xMin_ < 0 ? -xMin_ : 1;
    // The clip extends 2 px past the plot, so round caps at the edges stay whole while the lines
    // stay inside the plot.
    p.setClipRect(plot.adjusted(-2, -2, 2, 2));
    for (int i = 0; i < seriesCount_; ++i) {
        const QPolygonF& s = series_[static_cast<std::size_t>(i)];
        if (s.isEmpty())
            continue;
        p.setPen(QPen(seriesColor(i, palette()), kWidths[i] * Theme::scale(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // mapped_ is a member reused on each paint instead of a new buffer.
        mapped_.resize(s.size());
        for (qsizetype k = 0; k < s.size(); ++k)
            mapped_[k] = QPointF(plot.left() + (s[k].x() - xMin_) / span * plot.width(),
                                 plot.bottom() - s[k].y() / 100 * plot.height());
        // Segment by segment: one stroked outline of the whole line overlaps itself on every
        // wiggle, which the rasteriser fills far more slowly than many short strokes.
        for (qsizetype k = 1; k < mapped_.size(); ++k)
            p.drawLine(mapped_[k - 1], mapped_[k]);
        // A single sample has no segment, so it is drawn as a point.
        if (mapped_.size() == 1)
            p.drawPoint(mapped_[0]);
    }
}

void HistoryChartView::paintBackground(QPainter& p, const QRectF& plot) const
{
    const QPalette& pal = palette();
    const QFont axisFont = Theme::font(Theme::Font::caption2);
    const QFont legendFont = Theme::font(Theme::Font::caption);
    const QFontMetrics fa(axisFont), fl(legendFont);
    const QColor text = Theme::style(Theme::Style::secondary, pal);
    // High contrast uses the separator colour; otherwise the grid is the text colour at 10 %
    // opacity.
    const QColor grid = Theme::highContrast() ? Theme::separator(pal) : Theme::withOpacity(pal.color(QPalette::WindowText), 0.1);
    const int left = static_cast<int>(plot.left());
    const double span = xMin_ < 0 ? -xMin_ : 1;
    auto map = [&](QPointF v) {
        return QPointF(plot.left() + (v.x() - xMin_) / span * plot.width(), plot.bottom() - v.y() / 100 * plot.height());
    };

    p.setFont(axisFont);
    // Five grid lines at 0, 25, 50, 75 and 100, each labelled right-aligned in the left margin, 4
    // px short of the plot.
    for (int y = 0; y <= 100; y += 25) {
        QPointF a = map({static_cast<double>(xMin_), static_cast<double>(y)});
        p.setPen(QPen(grid, 1));
        p.drawLine(a, QPointF(plot.right(), a.y()));
        p.setPen(text);
        p.drawText(QRectF(0, a.y() - fa.height() / 2.0, left - 4, fa.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromStdString(HistoryChart::yLabel(y)));
    }
    // Vertical lines step back from 0 by xStride_ while x stays at or above xMin_. A non-positive
    // stride draws none, which also keeps the loop from running forever.
    for (int x = 0; x >= xMin_ && xStride_ > 0; x -= xStride_) {
        QPointF a = map({static_cast<double>(x), 0});
        p.setPen(QPen(grid, 1));
        p.drawLine(QPointF(a.x(), plot.top()), a);
        p.setPen(text);
        QString label = QString::fromStdString(HistoryChart::xLabel(x));
        int w = fa.horizontalAdvance(label);
        // Centred under its line, but never out past the plot's ends: the oldest label would
        // run into the "0%" of the scale beside it.
        const double lx = std::clamp(a.x() - w / 2.0 - 2, plot.left(), std::max(plot.left(), plot.right() - w - 4));
        p.drawText(QRectF(lx, plot.bottom() + 3, w + 4, fa.height()), Qt::AlignCenter, label);
    }

    for (std::size_t i = 0; i < 4; ++i) {
        QPen pen(Theme::withOpacity(Theme::named(color(kRuleLevels[i]), pal), 0.35), 1);
        pen.setDashPattern({3, 3});
        p.setPen(pen);
        double y = HistoryChart::thresholds[i];
        // Each threshold rule spans the whole time axis, from xMin_ to 0.
        p.drawLine(map({static_cast<double>(xMin_), y}), map({0, y}));
    }

    // Legend: a short stroke in each series' colour and its name, centred below the plot.
    p.setFont(legendFont);
    const int swatch = Theme::px(kSwatch), gap = Theme::px(4), between = Theme::px(14);
    int total = 0;
    // The legend's width is each swatch, gap and name, with the between-spacing after every entry
    // but the last, so the row centres exactly.
    for (int i = 0; i < seriesCount_; ++i)
        total += swatch + gap + fl.horizontalAdvance(seriesName(i)) + (i < seriesCount_ - 1 ? between : 0);
    double x = (width() - total) / 2.0;
    // The legend's centre line sits half a line height, less 1 px, above the widget's bottom.
    const double y = height() - fl.height() / 2.0 - 1;
    for (int i = 0; i < seriesCount_; ++i) {
        p.setPen(QPen(seriesColor(i, pal), 3 * Theme::scale(), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, y), QPointF(x + swatch, y));
        x += swatch + gap;
        p.setPen(pal.color(QPalette::WindowText));
        QString name = seriesName(i);
        p.drawText(QRectF(x, y - fl.height() / 2.0, fl.horizontalAdvance(name) + 2, fl.height()), Qt::AlignVCenter,
                   name);
        x += fl.horizontalAdvance(name) + between;
    }
}

} // namespace tarvolo
