/*
 * Turns the refresh interval and the sample histories into chart points and axis settings. Each
 * series is laid out oldest first on an axis of seconds before now. The three series are
 * concatenated, and each point id is prefixed with its series name so ids stay unique across
 * series.
 */
#include "ui/text/history_points.h"

#include <cmath>

namespace tarvolo::HistoryChart {

namespace {
constexpr int kSamples = 120;

// Casts toward zero, but returns 0 for NaN, for infinity or for a magnitude above 1e9, where
// converting to int would be undefined.
int truncated(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > 1e9)
        return 0;
    return static_cast<int>(v);
}
} // namespace

std::vector<Pt> seriesPoints(const std::string& name, const std::vector<double>& history, double interval)
{
    std::vector<Pt> out;
    out.reserve(history.size());
    const auto count = static_cast<long>(history.size());
    // x for index i is (i - count) × interval. With 3 samples at 2 s, x is -6, -4 and -2, so the
    // newest point sits one interval before zero.
    for (long i = 0; i < count; ++i)
        out.push_back({name + std::to_string(i), truncated(static_cast<double>(i - count) * interval),
                       history[static_cast<std::size_t>(i)] * 100, name});
    return out;
}

std::vector<Pt> points(const std::vector<double>& total, const std::vector<double>& pHist,
                       const std::vector<double>& eHist, double interval)
{
    auto out = seriesPoints(totalName, total, interval);
    auto perf = seriesPoints(perfName, pHist, interval);
    auto eff = seriesPoints(effName, eHist, interval);
    out.insert(out.end(), perf.begin(), perf.end());
    out.insert(out.end(), eff.begin(), eff.end());
    return out;
}

std::string title(double interval)
{
    // An interval of 2 gives 2 × 120 / 60 = 4, "Last 4 minutes". Fractional minutes are cut, so an
    // interval of 1.5 gives 3.
    return "Last " + std::to_string(truncated(interval * kSamples / 60)) + " minutes";
}

// The axis starts at the x of the oldest of kSamples points, so a full 120-sample history spans
// the whole axis.
int xMin(double interval) { return -truncated(interval * kSamples); }

int xStride(double interval)
{
    if (interval < 2)
        return 20;
    if (interval < 5)
        return 60;
    return 120;
}

std::string xLabel(double value) { return std::to_string(truncated(value)) + "s"; }

std::string yLabel(double value) { return std::to_string(truncated(value)) + "%"; }

} // namespace tarvolo::HistoryChart
