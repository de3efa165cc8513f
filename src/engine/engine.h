#pragma once
#include "diagnosis/findings.h"
#include "diagnosis/health.h"
#include "diagnosis/relief_item.h"
#include "engine/level.h"
#include "engine/monitor_state.h"
#include "engine/reading.h"
#include "platform/clock.h"
#include "platform/process_source.h"
#include "platform/running_apps.h"
#include "platform/system_probes.h"
#include "processes/app_group.h"
#include "processes/kind.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvolo {

// The measuring and judging core that every face runs (the window's Monitor, the report, the
// recorder): it samples the probes, takes the process snapshot, builds the MonitorState a tick
// builds, and answers the verdicts on it. Nothing here needs more of Qt than Core.
//
// Not thread-safe, except snapshot(), which a driver may run on one other thread at a time.
class Engine {
public:
    struct Deps {
        std::unique_ptr<SystemProbes> probes;
        std::shared_ptr<ProcessSource> procs;
        std::shared_ptr<Clock> clock;
        std::uint32_t uid = 0; // whose processes count as "own"
        // Which desktop application a process belongs to; empty groups by executable only.
        AppIdentityLookup identify;
        // This program's pid: only its process is "this app" (see AppGroup::build). Absent,
        // every process of the program is; a captured tree passes 0, as none of it is us.
        std::optional<std::int32_t> self;
    };

    // Throws std::invalid_argument when probes, procs or clock is missing.
    explicit Engine(Deps deps);

    const MonitorState& state() const { return s_; }
    // The driver's own fields (pause, stress, relief, benchmark) sit in the same state.
    MonitorState& state() { return s_; }
    const Clock& clock() const { return *d_.clock; }
    SystemProbes& probes() { return *d_.probes; }

    // Reads the processor counters once, so that the first tick measures from here, and
    // remembers how many processors they list. Returns that number (0: unreadable).
    int start();
    // Reads the counters: the busy fraction of each processor since the last read, empty when
    // they cannot be read (the previous read then stays the base).
    std::vector<double> sample();
    // When the counters were last read; NaN before the first read.
    Time lastSample() const { return lastSample_; }

    // One tick: samples, folds the result into the histories and statistics, and reads the
    // other figures. False, with nothing changed, when the counters cannot be read.
    bool tick();
    // Memory, load averages, thermal state and pressure, without a tick.
    void readFigures();
    // Peak, low, average and the time at each level start again.
    void resetStats();

    // The process snapshot in two halves, so a driver can take it off its own thread.
    struct Snapshot {
        std::vector<AppGroup> groups;
        double swap = 0;
    };
    // Reads and groups every process; touches no state.
    Snapshot snapshot() const;
    // Makes it the state's process view (groups, swap, hotSince).
    void publish(Snapshot snapshot);

    // One interval, as the report measures it: begin() primes the process source and the
    // counters (false when no counters could be read), end() then takes one tick, or only the
    // other figures when the counters fail, and one process snapshot.
    bool begin();
    void end();

    // The verdicts on the state, computed afresh on every call (findings get new ids each time).
    std::vector<Finding> findings() const;
    std::string headline() const;
    Health health() const;
    std::string insight() const;
    Level level() const { return levelOf(s_.now()); }
    std::vector<std::pair<Kind, double>> byKind() const;
    double busyFor(const AppGroup& group) const;
    std::vector<AppGroup> stuckServices() const;
    // What the relief sheet would propose, given the running applications in the desktop's order.
    std::vector<ReliefItem> reliefCandidates(const std::vector<RunningApp>& apps) const;

    // The moment as plain data, verdicts included.
    Reading reading() const;

private:
    MonitorState s_;
    Deps d_;
    Time lastSample_ = std::numeric_limits<double>::quiet_NaN();
};

} // namespace tarvolo
