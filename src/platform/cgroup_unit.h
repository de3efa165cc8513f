#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvolo {

// The systemd unit whose cgroup holds a process directly, from its /proc/PID/cgroup text: the
// last component of the unified ("0::") path, else of the legacy "name=systemd" path, when that
// is a ".service" or ".scope".
struct CgroupUnit {
    std::string name;        // empty when the process sits in no unit of its own
    bool userUnit = false;   // under the user manager of the given uid (user@UID.service)
    bool systemUnit = false; // under the system manager's system.slice
};

CgroupUnit cgroupUnit(std::string_view cgroupFile, std::uint32_t uid);

} // namespace tarvolo
