#pragma once
#include "platform/system_root.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolo {

// CPU time that cgroup v2 counts for a whole cgroup: everything that ran in it, including
// processes that started and ended between two looks.
namespace cgroup_cpu {

// The unified hierarchy's folder (ending in '/'), or empty when the machine has none.
std::string unifiedDir(const SystemRoot& root);

// usage_usec of a cpu.stat file.
std::optional<std::uint64_t> parseUsage(std::string_view cpuStat);

// A cgroup path that names a unit of its own (an app scope or a service) and stays inside the
// hierarchy: absolute, no "." or ".." parts.
bool isUnit(std::string_view cgroupPath);

} // namespace cgroup_cpu

} // namespace tarvolo
