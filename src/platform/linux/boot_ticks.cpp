#include "platform/linux/boot_ticks.h"

#include <ctime>
#include <unistd.h>

namespace tarvolo {

std::uint64_t bootTicks()
{
    timespec t{};
    ::clock_gettime(CLOCK_BOOTTIME, &t);
    const long hz = ::sysconf(_SC_CLK_TCK);
    const auto perSecond = static_cast<std::uint64_t>(hz > 0 ? hz : 100);
    // Integer arithmetic: a double could round up across a tick boundary.
    return static_cast<std::uint64_t>(t.tv_sec) * perSecond +
           static_cast<std::uint64_t>(t.tv_nsec) * perSecond / 1'000'000'000u;
}

} // namespace tarvolo
