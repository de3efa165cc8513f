#pragma once
#include "platform/desktop_windows.h"

#include <memory>
#include <string>

namespace tarvolo {

// Top-level windows through an X11 window manager (EWMH): the focused window from
// _NET_ACTIVE_WINDOW, its process from the X-Resource extension (or _NET_WM_PID when the window
// says it runs on this machine), and close requests as _NET_CLOSE_WINDOW (or WM_DELETE_WINDOW
// straight to the window when no window manager takes them).
class X11Windows : public DesktopWindows {
public:
    // The display named by `display` (DISPLAY when empty); NoDesktopWindows when there is no X11
    // display to talk to, or the program was built without libxcb. In a Wayland session
    // (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE=wayland) the display is XWayland, which sees only
    // the X11 clients.
    static std::shared_ptr<DesktopWindows> connect(const std::string& display = {});
    static bool waylandSession();

    ~X11Windows() override;
    std::optional<std::int32_t> activePid() override;
    bool seesEveryWindow() const override { return wholeSession_; }
    int closeWindowsOf(const std::set<std::int32_t>& pids) override;
    std::optional<std::set<std::int32_t>> windowOwners() override;

    struct Connection;

private:
    X11Windows(std::unique_ptr<Connection> c, bool wholeSession);
    std::unique_ptr<Connection> c_;
    bool wholeSession_ = true;
};

} // namespace tarvolo
