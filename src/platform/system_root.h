#pragma once
#include <string>
#include <string_view>

namespace tarvolo {

// The directory that procfs and sysfs are read under: "/" on a live machine, a fixture tree in
// tests, or a captured machine with --root. The only place that spells out /proc and /sys.
struct SystemRoot {
    std::string dir = "/";

    std::string proc(std::string_view rel) const { return join("proc/", rel); }
    std::string sys(std::string_view rel) const { return join("sys/", rel); }
    bool isLive() const { return dir.empty() || dir == "/"; }
    // cgroup v2's unified hierarchy: mounted on its own on a pure v2 system, as "unified" beside
    // the v1 controllers on a hybrid one. Which of the two a machine has is for the reader to find.
    std::string cgroup2(bool hybrid, std::string_view rel = {}) const
    {
        return join(hybrid ? "sys/fs/cgroup/unified/" : "sys/fs/cgroup/", rel);
    }

private:
    std::string join(std::string_view top, std::string_view rel) const
    {
        std::string p = dir.empty() ? std::string("/") : dir;
        if (p.back() != '/')
            p += '/';
        p += top;
        p += rel;
        return p;
    }
};

} // namespace tarvolo
