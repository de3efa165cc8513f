/*
 * Shows the load history chart, with one series when every core is of one kind and three
 * otherwise. Each sample or interval change re-titles the card from the interval and passes all
 * three histories to the chart.
 */
#include "ui/cards/history_card.h"

#include "monitor/monitor.h"
#include "processes/cluster_wording.h"
#include "ui/values/history_chart_view.h"
#include "ui/text/history_points.h"

#include <QVBoxLayout>

namespace tarvolo {

HistoryCard::HistoryCard(Monitor& m, QWidget* parent) : Card(QString(), parent), m_(m)
{
    chart_ = new HistoryChartView(this);
    chart_->setSeriesCount(oneKindOfCore(m_.state().eCount) ? 1 : 3);
    content()->addWidget(chart_);
    connect(&m_, &Monitor::sampled, this, &HistoryCard::refresh);
    connect(&m_, &Monitor::intervalChanged, this, &HistoryCard::refresh);
    refresh();
}

void HistoryCard::refresh()
{
    const auto& s = m_.state();
    setTitle(QString::fromStdString(HistoryChart::title(s.interval)));
    chart_->setHistories(s.total, s.pHist, s.eHist, s.interval);
}

} // namespace tarvolo
