// Any bytes as /proc/loadavg: three finite averages in 0..1e9.
#include "fuzz_check.h"
#include "platform/loadavg.h"

#include <cmath>

using namespace tarvolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (double v : parseLoadAvg(fuzz::text(data, size)))
        fuzz::check(std::isfinite(v) && v >= 0 && v <= 1e9, "averages finite and in range");
    return 0;
}
