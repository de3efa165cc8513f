#pragma once
#include <array>
#include <string_view>

namespace tarvolo {

// The three load averages at the start of /proc/loadavg ("0.52 0.58 0.59 1/467 12345"). Reading
// stops at the first value that is not a number from 0 to 4,194,304 (the most tasks a kernel can
// have, PID_MAX_LIMIT); it and the ones after it read 0.
std::array<double, 3> parseLoadAvg(std::string_view line);

} // namespace tarvolo
