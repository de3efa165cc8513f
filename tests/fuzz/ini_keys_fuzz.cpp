// Any bytes as a settings file read line by line: every key found is a plain name (with at most
// one section before it), on a line of the text, in the order of the lines.
#include "fuzz_check.h"
#include "platform/ini_keys.h"

#include <algorithm>
#include <cctype>

using namespace tarvolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::text(data, size);
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    int last = 0;
    for (const IniKey& k : plainIniKeys(text)) {
        fuzz::check(!k.key.empty() && k.key.front() != '/' && k.key.back() != '/', "a key names something");
        fuzz::check(std::count(k.key.begin(), k.key.end(), '/') <= 1, "one section at most");
        fuzz::check(std::all_of(k.key.begin(), k.key.end(),
                                [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
                                                    c == '-' || c == '.' || c == '/'; }),
                    "plain names only");
        fuzz::check(k.line > last && k.line <= lines, "keys come from lines of the text, in order");
        fuzz::check(k.value.size() <= text.size(), "a value comes from the text");
        last = k.line;
    }
    return 0;
}
