#pragma once
#include <cstdint>
#include <optional>
#include <set>

namespace tarvolo {

// What the display server tells about top-level windows. Without a display server that offers
// this (no X11, a Wayland session), nothing is active and no window can be asked to close.
class DesktopWindows {
public:
    virtual ~DesktopWindows() = default;
    // The process that owns the focused window.
    virtual std::optional<std::int32_t> activePid() = 0;
    // Whether every application's windows are in view, so that no focused window means none of
    // them is in use. Not so in a Wayland session, where X11 shows only the XWayland clients.
    virtual bool seesEveryWindow() const = 0;
    // Asks every top-level window of these processes to close, as the window's close button
    // would; returns how many were asked.
    virtual int closeWindowsOf(const std::set<std::int32_t>& pids) = 0;
    // The processes that own a top-level window, where every window is in view; nothing where
    // the display server cannot tell.
    virtual std::optional<std::set<std::int32_t>> windowOwners() { return std::nullopt; }
};

class NoDesktopWindows : public DesktopWindows {
public:
    std::optional<std::int32_t> activePid() override { return std::nullopt; }
    bool seesEveryWindow() const override { return false; }
    int closeWindowsOf(const std::set<std::int32_t>&) override { return 0; }
};

} // namespace tarvolo
