// Any bytes as a /proc/pressure file: a figure, when read, is a share from 0 to 100.
#include "fuzz_check.h"
#include "platform/pressure.h"

#include <cmath>

using namespace tarvolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (auto pct = parsePressure(fuzz::text(data, size)))
        fuzz::check(std::isfinite(*pct) && *pct >= 0 && *pct <= 100, "a share from 0 to 100");
    return 0;
}
