/*
 * Writes a ProcRef as colon-separated text and reads it back: four numbers, each ending at a
 * colon, then exactly "exact" or "bound".
 */
#include "processes/proc_ref_text.h"

#include <charconv>

namespace tarvolo {

namespace {

// Consumes one decimal field up to the next colon. More than 20 digits is refused, and from_chars
// reports values too large for T. A field with no colon after it fails, so "1:2:3:4" without its
// flag is rejected.
template <typename T>
bool number(std::string_view& rest, T& out)
{
    auto colon = rest.find(':');
    std::string_view field = rest.substr(0, colon);
    // Plain digits only: from_chars would also take a leading '-' for signed types.
    if (field.empty() || field.size() > 20 || field.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), out);
    if (ec != std::errc() || p != field.data() + field.size() || colon == std::string_view::npos)
        return false;
    rest.remove_prefix(colon + 1);
    return true;
}

} // namespace

std::string procRefText(const ProcRef& ref)
{
    return std::to_string(ref.pid) + ':' + std::to_string(ref.uid) + ':' + std::to_string(ref.start) + ':' +
           std::to_string(ref.seen) + (ref.startExact ? ":exact" : ":bound");
}

std::optional<ProcRef> parseProcRefText(std::string_view text)
{
    ProcRef r;
    if (!number(text, r.pid) || !number(text, r.uid) || !number(text, r.start) || !number(text, r.seen))
        return std::nullopt;
    if (text == "exact")
        r.startExact = true;
    else if (text == "bound")
        r.startExact = false;
    else
        return std::nullopt;
    return r;
}

} // namespace tarvolo
