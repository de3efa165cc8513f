#pragma once
#include <cstdint>

namespace tarvolo {

// One processor's cumulative tick counters.
struct Ticks {
    std::uint64_t user = 0;
    std::uint64_t system = 0; // system + irq + softirq + steal (a sum that wraps like a counter)
    std::uint64_t idle = 0;   // idle + iowait (likewise)
    std::uint64_t nice = 0;

    bool operator==(const Ticks&) const = default;
};

// Kernel counters (or a captured tree's) may sit anywhere in 64 bits: a sum of two stops at
// the top rather than wrapping round to a small number.
inline std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

} // namespace tarvolo
