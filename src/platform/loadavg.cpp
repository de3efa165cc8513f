/*
 * Reads the three leading load averages of a /proc/loadavg line, one std::from_chars call each.
 */
#include "platform/loadavg.h"

#include <charconv>

namespace tarvolo {

std::array<double, 3> parseLoadAvg(std::string_view line)
{
    constexpr double kMaxTasks = 4'194'304;
    std::array<double, 3> out{0, 0, 0};
    const char* p = line.data();
    const char* end = p + line.size();
    for (auto& v : out) {
        while (p < end && *p == ' ')
            ++p;
        auto [q, ec] = std::from_chars(p, end, v);
        // !(v >= 0) also catches NaN; a failure zeroes this slot and leaves the later ones at 0.
        if (ec != std::errc() || !(v >= 0) || v > kMaxTasks) {
            v = 0;
            break;
        }
        p = q;
    }
    return out;
}

} // namespace tarvolo
