#pragma once
#include <array>
#include <string_view>

namespace tarvolo {

// The three load averages at the start of /proc/loadavg ("0.52 0.58 0.59 1/467 12345"). Reading
// stops at the first value that is not a number in 0..1e9; it and the ones after it read 0.
std::array<double, 3> parseLoadAvg(std::string_view line);

} // namespace tarvolo
