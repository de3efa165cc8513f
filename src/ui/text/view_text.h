#pragma once
#include "engine/level.h"
#include "platform/pressure.h"
#include "platform/thermal.h"
#include "ui/window/machine_info.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarvolo::ViewText {

// The texts and shares the window shows, kept apart from the widgets so they can be checked
// without a display.

// The value x 100 rounded to a whole number, then "%" ("0%", "33%").
std::string percentText(double fraction);
// The same percentage as a number (43 for 0.43; 0 for a value that is not finite).
double percentOf(double fraction);

// What stands in the place of a value that has not been measured yet: never a 0 that reads as
// a measurement.
inline constexpr std::string_view unmeasured = "\u2014";
// Where a sentence about a value would stand before the value exists.
inline constexpr std::string_view measuring = "Measuring\u2026";
// percentText, or the dash.
std::string percentText(const std::optional<double>& fraction);

std::string thermalText(Thermal t);
// What the badge's tooltip explains; empty where the text says it all.
std::string thermalTip(Thermal t);
NamedColor thermalColor(Thermal t);

// "<chip> · <p> performance + <e> efficiency cores · <GB> GB · <model>". Without a cluster split
// every processor counts, so the line never claims zero cores; on Linux it reads "<n> cores".
std::string headerLine(const MachineInfo& m, int pCount, int eCount);

// "11.3 / 16 GB" from (used, installed) bytes.
std::string memoryText(std::pair<double, double> mem);
// used / installed, capped at 1; an unreadable installed size (0) with memory in use is full.
double memoryRatio(std::pair<double, double> mem);
// Red above 85 % of installed memory, blue otherwise.
NamedColor memoryTint(std::pair<double, double> mem);
// "2.41 / 1.96 / 1.70"
std::string loadText(const std::array<double, 3>& load);
std::string coreCountSentence(int cores);
// "3.5% / 0.0% / 21.1%" for CPU, memory and I/O, "?" for one the kernel does not report.
std::string pressureText(const Pressure& p);
inline constexpr std::string_view pressureTitle = "Waiting, last 10 s (CPU / memory / I/O)";
inline constexpr std::string_view pressureSentence =
    "Pressure = how much of the last 10 seconds some task had to wait for the CPU, for memory or for the disk. "
    "Near 0% nothing is held up.";

// Whole percentages of the session's time at each level, rounded down; all zeros for no time.
std::array<int, 5> levelShares(const std::array<double, 5>& seconds);
// Widths of the level bar's segments in a row `width` wide; empty levels get 0.
std::array<double, 5> levelWidths(const std::array<double, 5>& seconds, double width, double spacing);

// The three statistic rows: lowest, average, peak; none before the first sample (and after a
// reset, until the next one).
struct SessionStats {
    double lowest = 0;
    double average = 0;
    double peak = 0;
};
std::optional<SessionStats> sessionStats(double low, double sum, int samples, double peak);

// The line the window shows while a restart of `what` waits for its answer.
std::string restartWaiting(const std::string& what, bool admin);

} // namespace tarvolo::ViewText
