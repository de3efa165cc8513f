#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolo {

// The desktop application a process was started as, read from the systemd unit that holds it and
// from the launch hints in its environment. Pure functions of the file texts.
struct AppScope {
    std::string appId;    // desktop file id without ".desktop" ("org.gnome.Terminal", "firefox_firefox")
    std::string launcher; // "gnome", "flatpak", "kde", ... or empty
    std::string unit;     // the unit the id came from
};

// The path of the unified hierarchy (the "0::" line) of /proc/PID/cgroup; nothing without one.
std::optional<std::string> unifiedCgroup(std::string_view cgroupFile);

// Systemd unit-name escapes: "\x2d" is '-'. Anything malformed stays as it is.
std::string unescapeUnit(std::string_view name);

// The application of a cgroup path, from its last unit:
//   app[-<launcher>]-<id>-<random>.scope, app[-<launcher>]-<id>[@<random>].service,
//   snap.<name>.<app>-<random>.scope (id "<name>_<app>"), gnome-launched-<id>.desktop-<pid>.scope,
//   and a .service directly inside app-<id>.slice (a D-Bus started application server).
// A scope inside an application's slice (a program a terminal started) belongs to no application.
std::optional<AppScope> appScopeOf(std::string_view cgroupPath);

// GIO's launch hint in a NUL-separated environment: the desktop file path, but only when the
// hint's pid is `pid` (children inherit the variables but are not the launched program).
std::optional<std::string> launchedDesktopFile(std::string_view environ, std::int32_t pid);

} // namespace tarvolo
