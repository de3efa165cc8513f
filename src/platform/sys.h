#pragma once
#include "platform/system_root.h"

#include <array>
#include <string>
#include <utility>

namespace tarvolo::Sys {

// Machine facts read from procfs and sysfs. None of them fails outward: each returns its
// fallback ("?", 0 or zeros) when the kernel file is missing or unreadable.

std::string chip(const SystemRoot& root = {});  // cpuinfo model name, device-tree model, "?"
std::string model(const SystemRoot& root = {}); // DMI product name, device-tree model, "?"

int effCores(const SystemRoot& root = {});  // online efficiency processors; 0 without a split
int perfCores(const SystemRoot& root = {}); // online performance processors; 0 without a split
int activeProcessors(const SystemRoot& root = {});

// (used, total) in bytes: used = MemTotal - MemAvailable; total = installed memory.
// The part that cannot be read is 0.
std::pair<double, double> memory(const SystemRoot& root = {});
double usedMemory(const SystemRoot& root = {}); // MemTotal - MemAvailable, 0 when unreadable
// Online memory blocks x block size, else MemTotal, else 0.
double installedMemory(const SystemRoot& root = {});
std::array<double, 3> loadAvg(const SystemRoot& root = {}); // zeros when unreadable
double swapUsed(const SystemRoot& root = {});               // SwapTotal - SwapFree, bytes

} // namespace tarvolo::Sys
