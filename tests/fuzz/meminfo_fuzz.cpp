// Any bytes as /proc/meminfo: every value read is a finite, non-negative number of bytes.
#include "fuzz_check.h"
#include "platform/meminfo.h"

#include <cmath>

using namespace tarvolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemInfo m = parseMeminfo(fuzz::text(data, size));
    for (const auto& v : {m.total, m.available, m.swapTotal, m.swapFree})
        fuzz::check(!v || (std::isfinite(*v) && *v >= 0), "values are finite and non-negative");
    return 0;
}
