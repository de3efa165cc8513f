#pragma once
#include <cstdint>

namespace tarvolo {

// One processor's cumulative tick counters.
struct Ticks {
    std::uint64_t user = 0;
    std::uint64_t system = 0; // system + irq + softirq + steal
    std::uint64_t idle = 0;   // idle + iowait
    std::uint64_t nice = 0;

    std::uint64_t busy() const { return user + system + nice; }
    std::uint64_t total() const { return busy() + idle; }
    bool operator==(const Ticks&) const = default;
};

} // namespace tarvolo
