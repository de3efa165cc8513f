#pragma once
#include "platform/system_root.h"

#include <optional>
#include <string_view>

namespace tarvolo {

// How much of the last 10 seconds some task waited for the CPU, for memory or for I/O, in percent:
// the "some avg10" figure of the kernel's pressure stall information. Each is absent where the
// kernel has none (built without it, or booted with it off) or its file does not read.
struct Pressure {
    std::optional<double> cpu;
    std::optional<double> memory;
    std::optional<double> io;

    bool any() const { return cpu || memory || io; }
    bool operator==(const Pressure&) const = default;
};

// "some avg10=1.98 avg60=25.68 avg300=27.05 total=174358522\nfull ..." -> 1.98. Nothing for a
// text without a "some" line or with a figure that is not a number from 0 to 100.
std::optional<double> parsePressure(std::string_view text);

// /proc/pressure/{cpu,memory,io} under the root.
Pressure readPressure(const SystemRoot& root);

} // namespace tarvolo
