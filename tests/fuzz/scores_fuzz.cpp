// Any bytes as the stored benchmark record: a record that is accepted stores and reads back
// the same.
#include "bench/scores.h"
#include "fuzz_check.h"

#include <string>

using namespace tarvolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto s = decodeScores(std::string(fuzz::text(data, size)));
    if (s) {
        auto stored = encodeScores(*s);
        fuzz::check(stored.has_value(), "an accepted record can be stored");
        auto back = decodeScores(*stored);
        fuzz::check(back && *back == *s, "it reads back the same");
    }
    return 0;
}
