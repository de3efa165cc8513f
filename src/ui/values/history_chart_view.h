#pragma once
#include <QPixmap>
#include <QPolygonF>
#include <QWidget>

#include <array>
#include <vector>

namespace tarvolo {

// The load history drawn by hand: three lines (total, performance, efficiency) over dashed
// rules at the level thresholds, fixed domains (-interval x 120 .. 0 s, 0 .. 100 %), axis marks
// with grid lines, and a legend. The point buffers are kept and refilled on every tick.
class HistoryChartView : public QWidget {
    Q_OBJECT
public:
    explicit HistoryChartView(QWidget* parent = nullptr);

    void setHistories(const std::vector<double>& total, const std::vector<double>& pHist,
                      const std::vector<double>& eHist, double interval);

    // In chart units: x seconds relative to now, y percent.
    const QPolygonF& series(int i) const { return series_[static_cast<std::size_t>(i)]; }
    static QString seriesName(int i);
    int xMin() const { return xMin_; }
    int xStride() const { return xStride_; }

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
    int xMin_ = -240;
    int xStride_ = 60;
};

} // namespace tarvolo
