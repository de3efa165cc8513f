// Any bytes as /proc/PID/autogroup: what is read writes back as text that reads the same.
#include "fuzz_check.h"
#include "platform/autogroup.h"

using namespace tarvolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto g = parseAutogroup(fuzz::text(data, size));
    if (g) {
        auto again = parseAutogroup(g->id + " nice " + std::to_string(g->nice));
        fuzz::check(again && again->nice == g->nice, "the nice value reads back");
    }
    return 0;
}
