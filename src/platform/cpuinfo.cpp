/*
 * Scans /proc/cpuinfo line by line for the first "model name" key with a non-empty trimmed value.
 */
#include "platform/cpuinfo.h"

#include "platform/text_file.h"

namespace tarvolo {

std::optional<std::string> cpuinfoModelName(std::string_view v)
{
    while (!v.empty()) {
        auto eol = v.find('\n');
        std::string_view line = v.substr(0, eol);
        v = eol == std::string_view::npos ? std::string_view() : v.substr(eol + 1);
        auto colon = line.find(':');
        // Lines without a colon, and other keys, are skipped. An empty value keeps the search
        // going through later processors' blocks.
        if (colon == std::string_view::npos || trim(line.substr(0, colon)) != "model name")
            continue;
        auto name = trim(line.substr(colon + 1));
        if (!name.empty())
            return std::string(name);
    }
    return std::nullopt;
}

} // namespace tarvolo
