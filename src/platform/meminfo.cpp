/*
 * Splits /proc/meminfo text into lines, matches four keys before the colon, and stores each value
 * converted from kB to bytes (times 1024); unknown keys, lines without a colon and unparseable
 * values are skipped.
 */
#include "platform/meminfo.h"

#include <charconv>

namespace tarvolo {

MemInfo parseMeminfo(std::string_view text)
{
    MemInfo m;
    while (!text.empty()) {
        auto eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // Without a trailing newline the last line is taken whole and the loop ends.
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        auto colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, colon);
        std::optional<double>* slot = key == "MemTotal"       ? &m.total
                                      : key == "MemAvailable" ? &m.available
                                      : key == "SwapTotal"    ? &m.swapTotal
                                      : key == "SwapFree"     ? &m.swapFree
                                                              : nullptr;
        if (!slot)
            continue;
        std::string_view rest = line.substr(colon + 1);
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        std::uint64_t kb = 0;
        auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), kb);
        // A repeated key takes the later value; 16318412 kB, for example, stores 16,710,053,888
        // bytes.
        if (ec != std::errc() || p == rest.data() || static_cast<double>(kb) * 1024.0 > kMaxMemoryBytes)
            continue;
        *slot = static_cast<double>(kb) * 1024.0;
    }
    return m;
}

} // namespace tarvolo
