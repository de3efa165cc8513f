#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tarvolo {

// One application group as the history keeps it. Never a command line or an environment.
struct HistoryGroup {
    std::string key;
    std::string title;
    std::string why;  // the explanation the window gives for the group
    std::string kind; // the kind's stable id ("yourApp", "core", ...)
    int processes = 0;
    double cpu = 0;   // percent of one core
    double memKB = 0;
    bool busy = false;
    bool stuck = false;
};

struct HistoryFinding {
    std::string icon;
    std::string color;
    std::string text;
};

// What one recorded moment keeps: the machine's figures and verdicts, and the groups above the
// floor. `wall` is Unix time (seconds); `span` the seconds of measurement it stands for, taken
// from a monotonic clock so that a clock step neither stretches nor shrinks it.
struct HistorySample {
    double wall = 0;
    double span = 0;
    double load = 0; // whole-machine busy fraction, 0..1
    int level = 0;   // the level of `load`, as its raw value (0 idle .. 4 maxed out)
    std::optional<double> pMean, eMean; // cluster means; eMean only on machines with a split
    double memUsed = 0, memTotal = 0, swap = 0; // bytes
    std::array<double, 3> loadAvg{};
    std::optional<double> psiCpu, psiMemory, psiIo; // percent of the last 10 s some task waited
    std::string thermal; // "nominal", "fair", "serious", "critical" or "unknown"
    std::string headline;
    std::vector<HistoryFinding> findings;
    std::vector<HistoryGroup> groups;
};

// Groups below this share of one core (percent) are not kept.
inline constexpr double historyGroupFloor = 0.5;

} // namespace tarvolo
