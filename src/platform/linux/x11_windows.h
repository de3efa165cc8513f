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
    // display to talk to, or the program was built without libxcb.
    static std::shared_ptr<DesktopWindows> connect(const std::string& display = {});

    ~X11Windows() override;
    std::optional<std::int32_t> activePid() override;
    int closeWindowsOf(const std::set<std::int32_t>& pids) override;

    struct Connection;

private:
    explicit X11Windows(std::unique_ptr<Connection> c);
    std::unique_ptr<Connection> c_;
};

} // namespace tarvolo
