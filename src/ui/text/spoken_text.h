#pragma once
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvolo::SpokenText {

// What a screen reader says for the values the window paints. Percentages are spoken as "43 %".

// "43 %"
std::string percent(double fraction);
// What a screen reader hears for a value not measured yet.
inline constexpr const char* notMeasured = "not yet measured";
// percent, or "not yet measured"
std::string percent(const std::optional<double>& fraction);
// The names of widgets that hold a value: the value itself is read through the value
// interface ("43 %"), and the name changes only when the level does.
// "CPU load, Moderate", or "CPU load not yet measured"
std::string gauge(const std::optional<double>& fraction);
// A core bar's label in words: "1" -> "Core 1", "P1" -> "Performance core 1", "E2" -> "Efficiency core 2".
std::string core(const std::string& label);
// "System health, Fair", or "System health not yet measured"
std::string health(const std::optional<int>& score, const std::string& label);
// "Costing points: CPU 62% busy −24, 2.1× more work than cores −9", or "Nothing is costing points".
std::string healthFactors(const std::vector<std::pair<std::string, int>>& factors);
// "Last 4 minutes, latest: Total 43 %, Performance cores 50 %, Efficiency cores 0 %" from each
// series' name and newest value; before the first sample: "Last 4 minutes, no samples yet".
std::string chart(const std::string& title, const std::vector<std::pair<std::string, double>>& latest);
// "CPU by kind: Developer tool 3.5 cores, …", or "CPU by kind: nothing busy".
std::string kinds(const std::vector<std::string>& legend);
// "firefox, Browser, 3 processes · 420 MB, busy 2 min, slowed, 12.5%"
std::string appRow(const std::string& key, const std::string& kind, const std::string& counts, const std::string& busy,
                   bool slowed, const std::string& share);
// "CPU single-core 1285 of 2000"
std::string score(const std::string& title, long long value, long long full);
// Two texts as one line: "Lowest 12%", "Thermals: Normal".
std::string pair(const std::string& title, const std::string& value);

} // namespace tarvolo::SpokenText
