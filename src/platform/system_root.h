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
