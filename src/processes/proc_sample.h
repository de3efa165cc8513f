#pragma once
#include "processes/process_facts.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarvolo {

// Enough to find one process again later and be sure it is the same one: a pid alone can be
// reused by an unrelated process between the snapshot and the action.
struct ProcRef {
    std::int32_t pid = 0;
    std::uint32_t uid = 0;
    // Start time in clock ticks after boot. With `startExact` it is the process's own start
    // time; without, only a bound: the process started no later than this. 0 = unknown.
    std::uint64_t start = 0;
    bool startExact = true;
    std::string name; // executable name, as ProcSample::name()
    // The clock tick (same clock as `start`) at which the listing that found it began. A pid
    // reused after the listing starts in that tick or later, so a process that started in it
    // can't be told apart from such a newcomer and is never matched. 0 = unknown.
    std::uint64_t seen = 0;

    // Whether the process that holds `pid` now, read with this start time and real uid, is the
    // one listed.
    bool matches(std::uint64_t starttime, std::uint32_t owner) const;
};

// The unit cgroup (an app scope or a service) a process runs in, with what the cgroup itself
// counted over the snapshot's window: that includes processes that started and ended unseen.
struct ScopeUse {
    std::uint64_t id = 0;   // the cgroup within one source; 0 = none, or not measured this time
    std::int32_t procs = 0; // rows of the snapshot in that cgroup
    double cpu = 0;         // percent of one core
};

// One process row of a snapshot.
struct ProcSample {
    std::int32_t pid = 0;
    std::uint32_t uid = 0;   // real user id of the owner
    double cpu = 0;          // percent of one core, measured over the recent past; includes
                             // children it waited for in that time that no row showed
    double rssKB = 0;        // resident memory, KiB
    std::string path;        // executable path, or a bare name when no path is known; never empty
    std::uint64_t start = 0; // see ProcRef::start
    bool startExact = true;
    std::uint64_t seen = 0;  // see ProcRef::seen
    ScopeUse scope;
    // Read once per process by sources that can; null otherwise (readers then look themselves).
    std::shared_ptr<const ProcessFacts> facts;

    // The last path component; a trailing '/' is ignored.
    std::string name() const;
    ProcRef ref() const { return {pid, uid, start, startExact, name(), seen}; }
};

std::string lastPathComponent(std::string_view path);

} // namespace tarvolo
