// Any bytes as a settings value: a real number is finite and writes back as text that reads the
// same; a flag is read the same way whatever the letter case.
#include "fuzz_check.h"
#include "platform/settings_store.h"

#include <cctype>
#include <cmath>

using namespace tarvolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemorySettings s;
    std::string value(fuzz::text(data, size));
    s.set("v", value);
    if (auto d = readReal(s, "v")) {
        fuzz::check(std::isfinite(*d), "a finite real number");
        s.set("back", realText(*d));
        auto back = readReal(s, "back");
        fuzz::check(back && *back == *d, "written back, it reads the same");
    }
    auto flag = readFlag(s, "v");
    for (auto& c : value)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    s.set("v", value);
    fuzz::check(readFlag(s, "v") == flag, "letter case does not matter");
    return 0;
}
