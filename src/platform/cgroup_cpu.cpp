/*
 * Helpers for cgroup v2 CPU accounting: they find the unified hierarchy, read usage_usec from
 * cpu.stat, and vet a cgroup path before it is joined onto that folder.
 */
#include "platform/cgroup_cpu.h"

#include <charconv>
#include <unistd.h>

namespace tarvolo::cgroup_cpu {

std::string unifiedDir(const SystemRoot& root)
{
    // The non-hybrid location is tried first; the first one whose cgroup.controllers exists wins.
    for (bool hybrid : {false, true})
        if (::access(root.cgroup2(hybrid, "cgroup.controllers").c_str(), F_OK) == 0)
            return root.cgroup2(hybrid);
    return {};
}

std::optional<std::uint64_t> parseUsage(std::string_view text)
{
    constexpr std::string_view key = "usage_usec ";
    std::size_t at = 0;
    while (at < text.size()) {
        auto nl = text.find('\n', at);
        std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        if (line.starts_with(key)) {
            std::string_view v = line.substr(key.size());
            std::uint64_t usec = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), usec);
            // A value with anything trailing, such as a carriage return, or one out of range,
            // gives nothing rather than moving on to later lines.
            if (r.ec != std::errc() || r.ptr != v.data() + v.size())
                return std::nullopt;
            return usec;
        }
        if (nl == std::string_view::npos)
            break;
        at = nl + 1;
    }
    return std::nullopt;
}

bool isUnit(std::string_view path)
{
    if (!path.starts_with('/'))
        return false;
    std::string_view leaf;
    for (std::string_view rest = path.substr(1);;) {
        auto slash = rest.find('/');
        leaf = rest.substr(0, slash);
        // An empty part (a doubled or trailing slash), ".", or ".." rejects the path. The leaf
        // kept after the loop is the last part.
        if (leaf.empty() || leaf == "." || leaf == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    return leaf.ends_with(".scope") || leaf.ends_with(".service");
}

} // namespace tarvolo::cgroup_cpu
