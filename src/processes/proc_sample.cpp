/*
 * Gives process rows their display name and decides whether a process read later is the one a
 * ProcRef recorded.
 */
#include "processes/proc_sample.h"

namespace tarvolo {

std::string lastPathComponent(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    if (path == "/")
        return std::string(path);
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::string(path);
    return std::string(path.substr(slash + 1));
}

// Example: with start 500 and seen 900, an exact ref matches only 500, a bound ref matches any
// time up to 500, and 900 or later is refused.
bool ProcRef::matches(std::uint64_t starttime, std::uint32_t owner) const
{
    if (start == 0 || owner != uid || starttime >= seen)
        return false;
    return startExact ? starttime == start : starttime <= start;
}

std::string ProcSample::name() const { return lastPathComponent(path); }

} // namespace tarvolo
