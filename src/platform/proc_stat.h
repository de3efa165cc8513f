#pragma once
#include "platform/ticks.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tarvolo {

struct CpuTicks {
    int cpu = 0; // the kernel's processor number (N of "cpuN")
    Ticks ticks;
};

// The per-processor "cpuN" lines of /proc/stat, in file order. Offline processors have no
// line and are absent. Parsing stops at the first line that is not a "cpu" line.
// Guest time is already counted in user and nice, so it is not added again.
// A malformed cpu line, text that ends inside the cpu block without a newline (a truncated
// read), or a processor named twice fails the whole parse: a partial list would look like
// processors going offline.
std::optional<std::vector<CpuTicks>> parseProcStat(std::string_view text);

// Same, into a caller-owned vector (the sampler reuses its storage every tick).
bool parseProcStat(std::string_view text, std::vector<CpuTicks>& out);

} // namespace tarvolo
