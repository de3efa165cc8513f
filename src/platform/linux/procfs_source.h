#pragma once
#include "platform/process_source.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace tarvolo {

// Reads /proc/PID/{stat,status,statm,exe,cmdline} in one pass. The CPU share is recent: the
// change in utime+stime since the previous snapshot of the same (pid, start time), over the
// wall time between the two. The very first snapshot takes two passes `settle` seconds apart.
class ProcfsSource : public ProcessSource {
public:
    struct Options {
        double settle = 0.5;            // seconds between the two passes of the first snapshot
        std::function<double()> now;    // monotonic seconds; the steady clock by default
        std::function<double()> bootNow; // seconds since boot (start times count from boot)
        std::function<void(double)> sleep;
        double ticksPerSecond = 0; // 0 = the system's clock ticks
        double pageKB = 0;         // 0 = the system's page size
    };

    explicit ProcfsSource(SystemRoot root = {}) : ProcfsSource(std::move(root), Options{}) {}
    ProcfsSource(SystemRoot root, Options options);

    std::vector<ProcSample> snapshot() override;
    void prime() override;

    // procfs can be listed under `root` (at least one process directory).
    static bool readable(const SystemRoot& root);

private:
    struct Seen {
        std::uint64_t ticks = 0; // utime + stime
    };
    using Key = std::pair<std::int32_t, std::uint64_t>; // pid, start time

    struct Pass {
        double wall = 0;
        double boot = 0;
        std::uint64_t seen = 0; // ProcRef::seen of every row
        std::vector<ProcSample> rows;
        std::vector<std::uint64_t> ticks; // parallel to rows
    };
    Pass readPass();
    std::vector<ProcSample> measure(Pass pass);

    SystemRoot root_;
    Options o_;
    std::mutex mu_;
    bool primed_ = false;
    double prevWall_ = 0;
    double prevBoot_ = 0;
    std::map<Key, Seen> prev_;
};

} // namespace tarvolo
