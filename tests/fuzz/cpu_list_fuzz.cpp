// Any bytes as a kernel processor list: ascending, unique, in range, and never bigger than the
// processors a machine can have (however often a wide range is repeated).
#include "fuzz_check.h"
#include "platform/cpu_list.h"

using namespace tarvolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto cpus = parseCpuList(fuzz::text(data, size));
    if (!cpus)
        return 0;
    fuzz::check(cpus->size() <= 65536, "no more processors than a machine can have");
    for (std::size_t i = 0; i < cpus->size(); ++i) {
        fuzz::check((*cpus)[i] >= 0 && (*cpus)[i] < 65536, "processor numbers in range");
        fuzz::check(i == 0 || (*cpus)[i - 1] < (*cpus)[i], "ascending and unique");
    }
    return 0;
}
