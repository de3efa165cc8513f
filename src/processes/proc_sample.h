#pragma once
#include <cstdint>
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

// One process row of a snapshot.
struct ProcSample {
    std::int32_t pid = 0;
    std::uint32_t uid = 0;   // real user id of the owner
    double cpu = 0;          // percent of one core, measured over the recent past
    double rssKB = 0;        // resident memory, KiB
    std::string path;        // executable path, or a bare name when no path is known; never empty
    std::uint64_t start = 0; // see ProcRef::start
    bool startExact = true;
    std::uint64_t seen = 0;  // see ProcRef::seen

    // The last path component; a trailing '/' is ignored.
    std::string name() const;
    ProcRef ref() const { return {pid, uid, start, startExact, name(), seen}; }
};

std::string lastPathComponent(std::string_view path);

} // namespace tarvolo
