/*
 * Plots the monitor's load history on a line chart. There are three load series (total,
 * performance cluster, efficiency cluster) and four dashed horizontal rules at the level
 * thresholds. The constructor builds the chart, axes and series once, then connects refresh to the
 * monitor's sampled and intervalChanged signals. refresh redoes the title, the x range and the
 * rule endpoints only when the interval differs from the cached interval_, then swaps each series'
 * points in a single replace call. applyColors derives every pen and label colour from the palette
 * and runs again on PaletteChange, so a theme switch recolours the chart without rebuilding it.
 */
#include "ui/history_card.h"

#include "monitor/level.h"
#include "monitor/monitor.h"
#include "ui/history_points.h"
#include "ui/theme.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QGraphicsLayout>
#include <QVBoxLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>

namespace tarvolo {

namespace {
// Index i ties rules_[i], HistoryChart::thresholds[i] and this level together: the rule at that
// threshold is drawn in that level's colour.
constexpr Level kRuleLevels[4] = {Level::light, Level::moderate, Level::heavy, Level::maxed};

// Reserves one point per sample, then takes the x/y pairs that HistoryChart::seriesPoints computes
// for this interval.
QList<QPointF> toPoints(const std::vector<double>& history, double interval)
{
    QList<QPointF> out;
    out.reserve(static_cast<qsizetype>(history.size()));
    for (const Pt& p : HistoryChart::seriesPoints({}, history, interval))
        out.append(QPointF(p.x, p.y));
    return out;
}
} // namespace

HistoryCard::HistoryCard(Monitor& m, QWidget* parent) : Card(QString(), parent), m_(m)
{
    chart_ = new QChart;
    chart_->setBackgroundVisible(false);
    chart_->setPlotAreaBackgroundVisible(false);
    chart_->setMargins(QMargins(0, 0, 0, 0));
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    chart_->setBackgroundRoundness(0);
    chart_->setAnimationOptions(QChart::NoAnimation);

    x_ = new QValueAxis(chart_);
    y_ = new QValueAxis(chart_);
    // A fixed 0 to 100 range with ticks anchored at 0 every 25 gives gridlines at 0, 25, 50, 75
    // and 100. The doubled % prints a literal percent sign.
    y_->setRange(0, 100);
    y_->setTickType(QValueAxis::TicksDynamic);
    y_->setTickAnchor(0);
    y_->setTickInterval(25);
    y_->setLabelFormat(QStringLiteral("%d%%"));
    y_->setMinorTickCount(0);
    // The x range runs from a negative xMin up to 0, so the newest sample sits at the right edge.
    // The tick stride is set per interval in applyInterval.
    x_->setTickType(QValueAxis::TicksDynamic);
    x_->setTickAnchor(0);
    x_->setLabelFormat(QStringLiteral("%ds"));
    x_->setMinorTickCount(0);
    chart_->addAxis(x_, Qt::AlignBottom);
    chart_->addAxis(y_, Qt::AlignLeft);

    // Drawn first so the load lines lie on top of them.
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        // Rules attach to both axes, so their points are in data units: seconds on x, percent on
        // y.
        rules_[i] = new QLineSeries(chart_);
        chart_->addSeries(rules_[i]);
        rules_[i]->attachAxis(x_);
        rules_[i]->attachAxis(y_);
    }
    const char* names[3] = {HistoryChart::totalName, HistoryChart::perfName, HistoryChart::effName};
    for (std::size_t i = 0; i < series_.size(); ++i) {
        series_[i] = new QLineSeries(chart_);
        series_[i]->setName(QString::fromUtf8(names[i]));
        chart_->addSeries(series_[i]);
        series_[i]->attachAxis(x_);
        series_[i]->attachAxis(y_);
    }
    // Hides the rules' legend entries, so the legend lists only the three load series.
    for (auto* r : rules_)
        for (auto* marker : chart_->legend()->markers(r))
            marker->setVisible(false);
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->legend()->setFont(Theme::font(Theme::Font::caption));

    view_ = new QChartView(chart_, this);
    view_->setRenderHint(QPainter::Antialiasing);
    // A fixed height keeps the card's height independent of its width.
    view_->setFixedHeight(200);
    view_->setFrameShape(QFrame::NoFrame);
    // Together with the hidden chart backgrounds, this lets the card's own background show behind
    // the plot.
    view_->setStyleSheet(QStringLiteral("background: transparent"));
    content()->addWidget(view_);

    connect(&m_, &Monitor::sampled, this, &HistoryCard::refresh);
    connect(&m_, &Monitor::intervalChanged, this, &HistoryCard::refresh);
    applyColors();
    // interval_ starts at 0, so this first refresh calls applyInterval whenever the monitor's
    // interval is nonzero.
    refresh();
}

void HistoryCard::applyInterval()
{
    interval_ = m_.interval();
    setTitle(QString::fromStdString(HistoryChart::title(interval_)));
    // Each rule spans the full visible range, from xMin to 0, so it must be rebuilt whenever xMin
    // changes.
    const int xMin = HistoryChart::xMin(interval_);
    x_->setRange(xMin, 0);
    x_->setTickInterval(HistoryChart::xStride(interval_));
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        const double y = HistoryChart::thresholds[i];
        rules_[i]->replace(QList<QPointF>{QPointF(xMin, y), QPointF(0, y)});
    }
}

void HistoryCard::refresh()
{
    // Axis, title and rule work is skipped on ordinary ticks; only the series points change.
    if (m_.interval() != interval_)
        applyInterval();
    const auto& s = m_.state();
    series_[0]->replace(toPoints(s.total, interval_));
    series_[1]->replace(toPoints(s.pHist, interval_));
    series_[2]->replace(toPoints(s.eHist, interval_));
}

void HistoryCard::applyColors()
{
    const QPalette& pal = palette();
    const QColor colors[3] = {Theme::style(Theme::Style::accent, pal), Theme::named(NamedColor::pink, pal),
                              Theme::named(NamedColor::teal, pal)};
    // The total line is drawn thicker than the two cluster lines, in the same order as series_.
    const qreal widths[3] = {2.5, 1.5, 1.5};
    for (std::size_t i = 0; i < series_.size(); ++i) {
        QPen pen(colors[i], widths[i]);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        series_[i]->setPen(pen);
    }
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        // Each rule uses its level's colour at 35% opacity, 1 px wide, in dashes 3 units on and 3
        // off, so it stays behind the load lines visually.
        QPen pen(Theme::withOpacity(Theme::named(color(kRuleLevels[i]), pal), 0.35), 1);
        pen.setDashPattern({3, 3});
        rules_[i]->setPen(pen);
    }
    const QColor text = Theme::style(Theme::Style::secondary, pal);
    // Gridlines and axis lines share the window text colour at 10% opacity, so they follow light
    // and dark palettes.
    const QColor grid = Theme::withOpacity(pal.color(QPalette::WindowText), 0.1);
    for (auto* axis : {x_, y_}) {
        axis->setLabelsColor(text);
        axis->setLabelsFont(Theme::font(Theme::Font::caption2));
        axis->setGridLineColor(grid);
        axis->setLinePenColor(grid);
    }
    chart_->legend()->setLabelColor(pal.color(QPalette::WindowText));
}

void HistoryCard::changeEvent(QEvent* e)
{
    Card::changeEvent(e);
    // Only palette changes recolour the chart; other change events go to Card alone.
    if (e->type() == QEvent::PaletteChange)
        applyColors();
}

} // namespace tarvolo
