// Any bytes as /proc/stat: both forms agree, and a parsed list names each processor once.
#include "fuzz_check.h"
#include "platform/proc_stat.h"

#include <set>

using namespace tarvolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = fuzz::text(data, size);
    auto list = parseProcStat(text);
    std::vector<CpuTicks> reused{{7, {}}};
    const bool ok = parseProcStat(text, reused);
    fuzz::check(ok == list.has_value(), "both forms succeed together");
    if (list) {
        fuzz::check(reused.size() == list->size(), "both forms list the same processors");
        std::set<int> seen;
        for (const auto& c : *list)
            fuzz::check(c.cpu >= 0 && seen.insert(c.cpu).second, "processor numbers are non-negative and unique");
    }
    return 0;
}
