/*
 * Checks the history chart's pure helpers: the title, x domain and tick stride derived from the
 * sampling interval, the conversion of stored samples into plotted points, and the axis label
 * text. Samples are fractions plotted as percentages at negative seconds before now, so a new
 * interval re-spaces the same stored samples.
 */
#include "ui/text/history_points.h"

#include <gtest/gtest.h>

#include <cmath>

#include <set>

using namespace tarvolo;

// The domain spans 120 samples, so an interval of 1 gives -120 and 5 gives -600. The stride is not
// proportional: 1.5 keeps the stride of 20 used for 1, while 2 jumps to 60.
TEST(HistoryChart, TitleDomainAndStrideFollowTheInterval)
{
    struct Case {
        double interval;
        const char* title;
        int xMin;
        int stride;
    } cases[] = {
        {1, "Last 2 minutes", -120, 20},
        {2, "Last 4 minutes", -240, 60},
        {5, "Last 10 minutes", -600, 120},
        {1.5, "Last 3 minutes", -180, 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HistoryChart::title(c.interval), c.title);
        EXPECT_EQ(HistoryChart::xMin(c.interval), c.xMin);
        EXPECT_EQ(HistoryChart::xStride(c.interval), c.stride);
    }
}

TEST(HistoryChart, ThirtySamplesAtOneSecondRunFromMinusThirtyToMinusOne)
{
    std::vector<double> h(30, 0.5);
    auto pts = HistoryChart::seriesPoints("Total", h, 1);
    // Sample i of n sits at -(n - i) times the interval, so 30 samples run from -30 to -1 and
    // never reach 0. A value of 0.5 plots as 50.
    ASSERT_EQ(pts.size(), 30u);
    EXPECT_EQ(pts.front().x, -30);
    EXPECT_EQ(pts.back().x, -1);
    EXPECT_DOUBLE_EQ(pts.back().y, 50);
    EXPECT_EQ(pts.front().id, "Total0");
}

TEST(HistoryChart, ReSpacesStoredSamplesWhenTheIntervalChanges)
{
    std::vector<double> h(120, 0.1);
    // The same 120 samples at 5 seconds span -600 to -5, which agrees with xMin(5) in the first
    // test.
    EXPECT_EQ(HistoryChart::seriesPoints("Total", h, 5).front().x, -600);
    EXPECT_EQ(HistoryChart::seriesPoints("Total", h, 5).back().x, -5);
}

TEST(HistoryChart, PointIdsNeverCollideAcrossSeries)
{
    std::vector<double> h(6, 0.2);
    // Three series of 6 give 18 points in Total, Performance, Efficiency order, so index 6 is the
    // first Performance point. Each id is the series name followed by the sample index.
    auto pts = HistoryChart::points(h, h, h, 2);
    ASSERT_EQ(pts.size(), 18u);
    std::set<std::string> ids;
    for (const auto& p : pts)
        ids.insert(p.id);
    EXPECT_EQ(ids.size(), 18u);
    EXPECT_TRUE(ids.count("Total5") && ids.count("Performance cores5") && ids.count("Efficiency cores5"));
    EXPECT_EQ(pts[6].s, "Performance cores");
}

TEST(HistoryChart, AxisLabels)
{
    EXPECT_EQ(HistoryChart::xLabel(-60), "-60s");
    EXPECT_EQ(HistoryChart::xLabel(0), "0s");
    // A NaN position falls back to the 0s label.
    EXPECT_EQ(HistoryChart::xLabel(std::nan("")), "0s");
    EXPECT_EQ(HistoryChart::yLabel(50), "50%");
}
