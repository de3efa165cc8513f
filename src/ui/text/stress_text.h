#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolo::StressText {

// The stress and explanation cards' texts.

inline constexpr std::string_view stressTitle = "See the difference yourself";
inline constexpr std::string_view stressIntro =
    "Run a 20-second synthetic load and watch the gauge, chart and core bars react.";

// "Max load: all 8 cores — 14s left" while a load runs; nothing otherwise.
std::optional<std::string> runningLine(const std::optional<std::string>& mode, int left);
// The grey line while no load runs, on a machine with `eCount` efficiency processors.
std::string idleNote(int eCount);

// "Low usage vs max usage on this " + the processor's name.
std::string explainTitle(const std::string& chip);
std::array<std::string, 4> lowUsage(int eCount);
// The first bullet counts the performance cores; without a cluster split every processor counts,
// as in the header.
std::array<std::string, 4> maxUsage(int pCount, int eCount, int processors);
std::string bullet(const std::string& item); // "• " + item

inline constexpr std::string_view explainFooter =
    "High usage isn't bad \u2014 it means you're getting the performance you paid for. It's only a problem when "
    "it's sustained and you didn't ask for it (a runaway process). Use \u201cWhy is my CPU busy?\u201d at the top "
    "to find it.";

} // namespace tarvolo::StressText
