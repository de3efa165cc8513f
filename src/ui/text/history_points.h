#pragma once
#include <string>
#include <vector>

namespace tarvolo {

// One point of the history chart.
struct Pt {
    std::string id; // series name + sample index, unique across series
    int x = 0;      // seconds relative to now, never positive
    double y = 0;   // percent
    std::string s;  // series name
};

// Where the history chart's points and axes come from, given the refresh interval.
namespace HistoryChart {

inline constexpr const char* totalName = "Total";
inline constexpr const char* perfName = "Performance cores";
inline constexpr const char* effName = "Efficiency cores";
inline constexpr int thresholds[4] = {10, 30, 60, 85}; // light, moderate, heavy, maxed

// Oldest first: x = (i - count) x interval truncated, y = value x 100.
std::vector<Pt> seriesPoints(const std::string& name, const std::vector<double>& history, double interval);
// All of Total, then Performance cores, then Efficiency cores.
std::vector<Pt> points(const std::vector<double>& total, const std::vector<double>& pHist,
                       const std::vector<double>& eHist, double interval);

std::string title(double interval);  // "Last 4 minutes"
int xMin(double interval);           // -(interval x 120), truncated
int xStride(double interval);        // 20, 60 or 120 seconds between marks
std::string xLabel(double value);    // "-60s"
std::string yLabel(double value);    // "50%"

} // namespace HistoryChart
} // namespace tarvolo
