// Any bytes as an argument of the administrator helper: what it accepts is a reference it
// would write in the same form.
#include "fuzz_check.h"
#include "processes/proc_ref_text.h"

using namespace tarvolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto r = parseProcRefText(fuzz::text(data, size));
    if (r) {
        auto again = parseProcRefText(procRefText(*r));
        fuzz::check(again && again->pid == r->pid && again->uid == r->uid && again->start == r->start &&
                        again->seen == r->seen && again->startExact == r->startExact,
                    "it reads back the same");
    }
    return 0;
}
