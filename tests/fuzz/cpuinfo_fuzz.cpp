// Any bytes as /proc/cpuinfo: a model name, when found, is non-empty, one line, and trimmed.
#include "fuzz_check.h"
#include "platform/cpuinfo.h"

using namespace tarvolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto name = cpuinfoModelName(fuzz::text(data, size));
    if (name) {
        fuzz::check(!name->empty() && name->find('\n') == std::string::npos, "one non-empty line");
        fuzz::check(name->front() != ' ' && name->back() != ' ', "trimmed");
    }
    return 0;
}
