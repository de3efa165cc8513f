/*
 * Takes a process's cgroup path from /proc/PID/cgroup and sorts its leaf unit into this uid's user
 * manager, the system's system.slice, or neither.
 */
#include "platform/cgroup_unit.h"

namespace tarvolo {

CgroupUnit cgroupUnit(std::string_view text, std::uint32_t uid)
{
    constexpr std::string_view legacy = ":name=systemd:";
    std::string_view path;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // A "0::" path replaces whatever came before it, while a legacy name=systemd path is taken
        // only while nothing is set.
        if (line.starts_with("0::"))
            path = line.substr(3);
        else if (auto at = line.find(legacy); path.empty() && at != std::string_view::npos)
            path = line.substr(at + legacy.size());
    }
    CgroupUnit out;
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return out;
    std::string_view unit = path.substr(slash + 1);
    if (!unit.ends_with(".service") && !unit.ends_with(".scope"))
        return out;
    out.name = unit;
    const std::string mine = "/user@" + std::to_string(uid) + ".service/";
    if (path.find(mine) != std::string_view::npos)
        out.userUnit = true;
    else if (path.find("/user@") == std::string_view::npos && path.starts_with("/system.slice/"))
        out.systemUnit = true;
    return out;
}

} // namespace tarvolo
