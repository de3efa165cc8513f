// Any bytes as /proc/PID/cgroup: the unit that holds the process, the application its path
// names, and unit-name escapes.
#include "fuzz_check.h"
#include "platform/app_scope.h"
#include "platform/cgroup_cpu.h"
#include "platform/cgroup_unit.h"

using namespace tarvolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = fuzz::text(data, size);
    CgroupUnit u = cgroupUnit(text, 1000);
    fuzz::check(u.name.empty() || u.name.ends_with(".service") || u.name.ends_with(".scope"), "a unit's suffix");
    fuzz::check(!(u.userUnit && u.systemUnit), "one manager at most");
    fuzz::check(!u.name.empty() || (!u.userUnit && !u.systemUnit), "no manager without a unit");
    fuzz::check(u.name.find('/') == std::string::npos, "one path component");
    if (auto path = unifiedCgroup(text))
        (void)appScopeOf(*path);
    (void)appScopeOf(text);
    fuzz::check(unescapeUnit(text).size() <= text.size(), "unescaping never lengthens");
    // The same bytes as a cgroup path and as its cpu.stat.
    if (cgroup_cpu::isUnit(text))
        fuzz::check(text.starts_with('/') && text.find("/../") == std::string_view::npos && !text.ends_with("/.."),
                    "a unit path stays inside the hierarchy");
    (void)cgroup_cpu::parseUsage(text);
    return 0;
}
