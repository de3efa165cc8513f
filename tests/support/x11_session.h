#pragma once
// A private X display for end-to-end tests: Xvfb on a free display number with openbox as the
// window manager, plus the helpers for the children a test starts (and only those).
#if __has_include(<xcb/xcb.h>)
#include "support/test_children.h"
#include "support/xcb_props.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvolo::test {

inline bool answers(const std::string& display)
{
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    const bool ok = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return ok;
}

inline bool managerRunning(const std::string& display)
{
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    bool ok = false;
    if (!xcb_connection_has_error(c)) {
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        ok = windowProperty(c, root, internAtom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).size() == 4;
    }
    xcb_disconnect(c);
    return ok;
}

// Xvfb and openbox started by the test and ended with it. start() reports failures as fatal
// test failures: call it inside ASSERT_NO_FATAL_FAILURE.
class X11Session {
public:
    X11Session() = default;
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;
    ~X11Session() { stop(); }

    static bool available() { return onPath("Xvfb") && onPath("openbox"); }

    void start(const std::string& screen)
    {
        std::string said;
        // A server that takes no window manager is given up for a new one on another number.
        for (int attempt = 0; attempt < 3; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(startServer(screen));
            // Started again if it gives up early (a loaded machine can make it miss the display).
            for (int wm = 0; wm < 3 && !managerRunning(display_); ++wm) {
                wm_ = spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display_});
                waitFor([&] { return managerRunning(display_) || reap(wm_, 0); });
            }
            if (managerRunning(display_))
                return;
            said += "openbox did not start on " + display_ + (reap(xvfb_, 0) ? " (Xvfb ended)" : "") + "\n";
            stop();
        }
        FAIL() << said << "Xvfb said:\n" << serverLog();
    }

    const std::string& display() const { return display_; }

    // Ends the window manager and the server; the test ends its own children first.
    void stop()
    {
        endChild(wm_);
        endChild(xvfb_);
        display_.clear();
    }

private:
    // Other sessions may share the X socket folder, so a display number is free only when
    // nothing answers on it and our server could take it; try a few random ones.
    void startServer(const std::string& screen)
    {
        std::random_device rd;
        for (int attempt = 0; attempt < 10 && display_.empty(); ++attempt) {
            const std::string candidate = ":" + std::to_string(100 + rd() % 800);
            if (answers(candidate))
                continue;
            int fds[2];
            ASSERT_EQ(::pipe(fds), 0);
            // No reset when the last client leaves: a reset recompiles the keymap, and a server
            // that fails that under load ends between our checks and the window manager.
            xvfb_ = spawn({"Xvfb", candidate, "-displayfd", std::to_string(fds[1]), "-noreset", "-nolisten", "tcp",
                           "-screen", "0", screen},
                          {}, -1, {}, -1, log_.fd());
            ::close(fds[1]);
            std::string number;
            pollfd p{fds[0], POLLIN, 0};
            char buf[16];
            while (number.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
                ssize_t n = ::read(fds[0], buf, sizeof buf);
                if (n <= 0)
                    break;
                number.append(buf, static_cast<std::size_t>(n));
            }
            ::close(fds[0]);
            if (!number.empty() && ":" + number.substr(0, number.find('\n')) == candidate) {
                display_ = candidate;
            } else {
                endChild(xvfb_);
            }
        }
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start\n" << serverLog();
        ASSERT_TRUE(waitFor([&] { return answers(display_); })) << "Xvfb does not answer on " << display_;
    }

    std::string serverLog() const
    {
        std::string text(16384, '\0');
        const ssize_t n = ::pread(log_.fd(), text.data(), text.size(), 0);
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return text;
    }

    // Where the servers write what they say, kept for a failure message.
    struct Log {
        Log()
        {
            char name[] = "/tmp/tarvolo-xvfb-XXXXXX";
            fd_ = ::mkostemp(name, O_CLOEXEC);
            if (fd_ >= 0)
                ::unlink(name);
        }
        ~Log()
        {
            if (fd_ >= 0)
                ::close(fd_);
        }
        int fd() const { return fd_; }
        int fd_ = -1;
    };

    std::string display_;
    pid_t xvfb_ = 0, wm_ = 0;
    Log log_;
};

} // namespace tarvolo::test
#endif
