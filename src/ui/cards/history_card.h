#pragma once
#include "ui/cards/card.h"

namespace tarvolo {

class HistoryChartView;
class Monitor;

// The load history of the whole machine and both clusters over the last 120 samples, against
// dashed rules at the level thresholds; titled with the minutes it covers.
class HistoryCard : public Card {
    Q_OBJECT
public:
    explicit HistoryCard(Monitor& m, QWidget* parent = nullptr);
    void refresh();
    HistoryChartView* chart() const { return chart_; }

private:
    Monitor& m_;
    HistoryChartView* chart_;
};

} // namespace tarvolo
