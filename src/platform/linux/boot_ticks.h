#pragma once
#include <cstdint>

namespace tarvolo {

// The boot clock in the units of /proc/PID/stat start times (clock ticks), rounded down as the
// kernel rounds them, so the two compare exactly.
std::uint64_t bootTicks();

} // namespace tarvolo
