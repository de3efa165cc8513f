#pragma once
#include "ui/card.h"

#include <array>

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

namespace tarvolo {

class Monitor;

// The load history of the whole machine and both clusters over the last 120 samples, against
// dashed rules at the level thresholds. The series objects are made once; each tick replaces
// their points in one call.
class HistoryCard : public Card {
    Q_OBJECT
public:
    explicit HistoryCard(Monitor& m, QWidget* parent = nullptr);
    void refresh();

    QLineSeries* total() const { return series_[0]; }
    QLineSeries* perf() const { return series_[1]; }
    QLineSeries* eff() const { return series_[2]; }
    QValueAxis* xAxis() const { return x_; }
    QValueAxis* yAxis() const { return y_; }
    QChartView* view() const { return view_; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void applyInterval();
    void applyColors();
    Monitor& m_;
    QChartView* view_;
    QChart* chart_;
    std::array<QLineSeries*, 3> series_{};
    std::array<QLineSeries*, 4> rules_{};
    QValueAxis* x_;
    QValueAxis* y_;
    double interval_ = 0;
};

} // namespace tarvolo
