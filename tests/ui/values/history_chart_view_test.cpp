#include "ui/values/history_chart_view.h"

#include "support/widgets_app.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace tarvolo;

namespace {

std::unique_ptr<HistoryChartView> chart()
{
    auto c = std::make_unique<HistoryChartView>();
    c->resize(600, 220);
    c->setHistories({10, 40, 90, 20, 55}, {15, 50, 95, 25, 60}, {5, 30, 80, 10, 45}, 2);
    return c;
}

// What `region` of the chart paints onto a white page, the rest left white.
QImage painted(HistoryChartView& c, const QRegion& region)
{
    QPixmap page(c.size());
    page.fill(Qt::white);
    c.render(&page, QPoint(), region);
    return page.toImage().convertToFormat(QImage::Format_RGB32);
}

// Drawn straight or through the kept picture, antialiased edges may round one step apart.
int worstDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

} // namespace

// At the bottom of the first screen only the chart's top edge is in view: that edge is drawn on
// its own, as the whole picture draws it, and the whole picture comes right once all is in view.
TEST(HistoryChartView, AnEdgeInViewIsDrawnAsTheWholePictureDrawsIt)
{
    test::widgetsApp();
    auto whole = chart(), edge = chart();
    const QImage all = painted(*whole, QRegion(whole->rect()));
    const QRect strip(0, 0, 600, 50);
    EXPECT_LE(worstDifference(painted(*edge, QRegion(strip)).copy(strip), all.copy(strip)), 2);
    EXPECT_LE(worstDifference(painted(*edge, QRegion(edge->rect())), all), 2);
    EXPECT_NE(all, painted(*chart(), QRegion(strip))); // the strip alone is not the whole
}
