#pragma once
#include "bench/scores.h"
#include "platform/clock.h"
#include "platform/pressure.h"
#include "platform/thermal.h"
#include "processes/app_group.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tarvolo {

// A half-open range of indices into `cores`.
struct IndexRange {
    int begin = 0;
    int end = 0;
    int size() const { return end - begin; }
    bool empty() const { return end <= begin; }
};

// Everything the monitor knows, as a plain value. The verdicts are pure functions of this and
// of the current time, so tests build one directly.
struct MonitorState {
    static constexpr int historyLen = 120;

    int pCount = 0; // performance processors; 0 without a cluster split
    int eCount = 0; // efficiency processors; fixes the split (see eRange)
    int processors = 0; // what the sampler saw at the start, for texts before the first tick

    std::vector<double> cores;  // busy fraction per processor at the last visible tick
    std::vector<double> total;  // whole-machine load, oldest first, at most historyLen
    std::vector<double> pHist;  // performance-cluster mean, same rules
    std::vector<double> eHist;  // efficiency-cluster mean, same rules
    std::array<double, 5> levelSeconds{}; // measured seconds, indexed by the level's raw value
    double peak = 0;
    double low = 1.0;
    double sum = 0;
    int samples = 0;
    std::pair<double, double> mem{0, 1}; // (used, total) bytes; total 1 keeps the ratio defined
    std::array<double, 3> load{0, 0, 0};
    Thermal thermal = Thermal::unknown;
    Pressure pressure; // how much of the last 10 s tasks waited for CPU, memory, I/O

    // The process view.
    std::vector<AppGroup> groups; // the last snapshot folded into groups, busiest first
    bool procsSeen = false; // a snapshot has been published (its groups may still be empty)
    double swap = 0; // bytes, as of the last process snapshot
    std::set<std::string> throttled;
    // For slowed groups whose slowdown cannot simply be taken back: why, in the user's words.
    std::map<std::string, std::string> throttleNotes;
    std::map<std::string, Time> hotSince;
    // Groups asked to quit that still ran when looked at again a while later (the request was
    // ignored, or waits for an answer): the apps card says so and offers Force Quit.
    std::set<std::string> stillRunning;
    Time lastProcRefresh = distantPast;
    bool procBusy = false;

    bool paused = false;
    int tick = 0;
    double interval = 2;

    // The stress load.
    std::optional<std::string> stressMode;
    int stressLeft = 0;

    // Relief.
    bool showRelief = false;
    std::optional<std::string> reliefResult;
    bool autoAsk = true;
    std::optional<Time> heavySince;
    Time lastAsk = distantPast;

    // The benchmark.
    std::optional<Scores> scores; // the last result, stored under "scores"
    bool benchRunning = false;
    std::optional<std::string> lastError;

    // A restart still waiting for its answer, mostly for a password prompt: the groups it
    // restarts, and whether it needs administrator rights.
    struct RestartWait {
        std::string what;
        bool admin = false;
    };
    std::optional<RestartWait> restarting;

    // Efficiency cores come first in `cores`.
    IndexRange eRange() const { return {0, std::min(static_cast<int>(cores.size()), eCount)}; }
    IndexRange pRange() const
    {
        int n = static_cast<int>(cores.size());
        return {std::min(n, eCount), n};
    }
    double now() const { return total.empty() ? 0.0 : total.back(); }
    double avg() const { return samples < 1 ? 0.0 : sum / samples; }
    double mean(IndexRange r) const;
};

// Appends and drops the oldest entries beyond MonitorState::historyLen.
void push(std::vector<double>& list, double value);

inline double MonitorState::mean(IndexRange r) const
{
    if (r.empty())
        return 0;
    double s = 0;
    for (int i = r.begin; i < r.end; ++i)
        s += cores[static_cast<std::size_t>(i)];
    return s / r.size();
}

inline void push(std::vector<double>& list, double value)
{
    list.push_back(value);
    if (list.size() > static_cast<std::size_t>(MonitorState::historyLen))
        list.erase(list.begin(), list.end() - MonitorState::historyLen);
}

} // namespace tarvolo
