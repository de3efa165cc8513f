#pragma once
#include <QPixmap>
#include <QPolygonF>
#include <QWidget>

#include "ui/access/spoken.h"

#include <array>
#include <vector>

namespace tarvolo {

// The load history drawn by hand: three lines (total, performance, efficiency), or the total
// alone where every core is of one kind, over dashed
// rules at the level thresholds, fixed domains (-interval x 120 .. 0 s, 0 .. 100 %), axis marks
// with grid lines, and a legend. The point buffers are kept and refilled on every tick. Read out
// as a chart with the newest value of each line.
class HistoryChartView : public QWidget, public Spoken {
    Q_OBJECT
public:
    explicit HistoryChartView(QWidget* parent = nullptr);

    void setHistories(const std::vector<double>& total, const std::vector<double>& pHist,
                      const std::vector<double>& eHist, double interval);
    // How many of the series are drawn and listed in the legend, in order: 3, or 1 for the total
    // alone (the performance line would cover it and the efficiency line would lie flat at 0).
    void setSeriesCount(int count);
    int seriesCount() const { return seriesCount_; }

    // In chart units: x seconds relative to now, y percent.
    const QPolygonF& series(int i) const { return series_[static_cast<std::size_t>(i)]; }
    static QString seriesName(int i);
    int xMin() const { return xMin_; }
    int xStride() const { return xStride_; }

    QAccessible::Role spokenRole() const override { return QAccessible::Chart; }
    QString spokenName() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QRectF plotRect() const;
    // Grid, labels, threshold rules and legend change only with the size, the interval or the
    // palette, so they are drawn once into a picture and reused by every tick's repaint.
    void paintBackground(QPainter& p, const QRectF& plot) const;
    std::array<QPolygonF, 3> series_;
    QPolygonF mapped_; // scratch buffer for the pixel positions, reused by every paint
    QPixmap background_;
    int backgroundXMin_ = 0;
    bool backgroundValid_ = false;
    double interval_ = 2;
    int xMin_ = -240;
    int xStride_ = 60;
    int seriesCount_ = 3;
};

} // namespace tarvolo
