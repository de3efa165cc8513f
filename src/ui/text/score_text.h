#pragma once
#include "bench/scores.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvolo::ScoreText {

// The score card's texts and shares, kept apart from its widgets.

// "−12": the minus sign, then the points.
std::string penalty(int points);
std::string benchButton(bool haveScores); // "Run benchmark" / "Run again"

// How much of a bar is filled: value / max, within 0..1 (a bar is never longer than full, and a
// zero or negative maximum fills nothing).
double barFraction(std::int64_t value, std::int64_t max);

// The stored date (seconds since 1 January 2001 UTC) in the locale's short date and time.
QString dateText(double since2001, const QLocale& locale = QLocale());
// gpuName, " · N compute units" when known, " · 0.8 TFLOPS measured · ", the date. The GPU count
// comes from OpenCL, which reports compute units rather than cores.
QString detailLine(const Scores& s, const QLocale& locale = QLocale());

struct Bar {
    std::string_view title;
    std::string_view symbol;
    std::int64_t full;
};
// Single-core, multi-core and GPU, in that order; full at 2000, 12000 and 4000.
Bar bar(int index);

inline constexpr std::string_view heading = "Hardware scores";
inline constexpr std::string_view running = "Running\u2026 (~5s)";
inline constexpr std::string_view note =
    "1000 = an Apple M1 (one performance core for single-core; the 8-core GPU for GPU). Close heavy apps before "
    "running for the fairest result.";
inline constexpr std::string_view intro =
    "Measures your CPU (one core and all cores) and GPU in about 5 seconds, and scores them against an Apple M1.";
inline constexpr std::string_view nothingCosting = "Nothing is costing points";

} // namespace tarvolo::ScoreText
