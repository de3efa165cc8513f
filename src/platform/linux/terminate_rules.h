#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvolo {

// Whose processes the administrator helper may end: a regular user's, in no system service.
// Decided from what the process itself shows (its status and cgroup files, read through its
// pidfd), never from what the caller says about it.

// The uids of regular users, as /etc/login.defs sets them (UID_MIN, UID_MAX); 1000 and 60000
// where it does not, or says something no system means (a minimum of 0, a maximum below it).
struct UserRange {
    std::uint32_t min = 1000;
    std::uint32_t max = 60000;
};
UserRange parseLoginDefs(std::string_view text);

// Why the process with this /proc/PID/status and /proc/PID/cgroup text may not be ended for
// another user; empty when it may. Every one of its uids (real, effective, saved, filesystem)
// must be a regular user's, and its cgroup must be that of a user's session or user service,
// not a system service, the user manager itself, or the root of the hierarchy.
std::string terminateRefusal(std::string_view status, std::string_view cgroup, const UserRange& users);

} // namespace tarvolo
