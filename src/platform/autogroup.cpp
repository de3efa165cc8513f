/*
 * Splits /proc/PID/autogroup text at the first " nice " into the group id before it and the whole
 * number after it.
 */
#include "platform/autogroup.h"

#include "platform/text_file.h"

#include <charconv>

namespace tarvolo {

std::optional<Autogroup> parseAutogroup(std::string_view t)
{
    auto sp = t.find(" nice ");
    if (sp == std::string_view::npos)
        return std::nullopt;
    // Trimming lets a trailing newline through; a missing or partial number fails.
    std::string_view n = trim(t.substr(sp + 6));
    int nice = 0;
    auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), nice);
    if (n.empty() || ec != std::errc() || p != n.data() + n.size())
        return std::nullopt;
    return Autogroup{std::string(t.substr(0, sp)), nice};
}

} // namespace tarvolo
