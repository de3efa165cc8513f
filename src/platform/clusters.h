#pragma once
#include "platform/system_root.h"

#include <vector>

namespace tarvolo {

// The online processors split into an efficiency and a performance cluster.
// Without a cluster split `efficiency` is empty and every online processor is in `performance`.
struct CoreClusters {
    std::vector<int> efficiency;  // ascending processor numbers
    std::vector<int> performance; // ascending processor numbers
    bool split() const { return !efficiency.empty() && !performance.empty(); }
    // Efficiency cluster first, each cluster ascending: the order the sampler reports in.
    std::vector<int> order() const;
};

// Intel hybrid: /sys/devices/cpu_atom/cpus holds the efficiency cores. Elsewhere (ARM
// big.LITTLE, Apple silicon) the processors whose cpu_capacity is below the largest are the
// efficiency cores; an unreadable capacity on any processor means no split.
CoreClusters readClusters(const SystemRoot& root);

// The online processors: /sys/devices/system/cpu/online, else the cpuN lines of /proc/stat.
std::vector<int> onlineProcessors(const SystemRoot& root);

} // namespace tarvolo
