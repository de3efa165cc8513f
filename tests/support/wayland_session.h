#pragma once
// A headless Wayland compositor for end-to-end tests: weston with its headless backend and the
// desktop shell (which can minimise windows), on a socket of its own in a runtime folder of its own, ended with the test.
#include "support/private_bus.h"
#include "support/test_children.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace tarvolo::test {

class WestonSession {
public:
    WestonSession() = default;
    WestonSession(const WestonSession&) = delete;
    WestonSession& operator=(const WestonSession&) = delete;
    ~WestonSession() { stop(); }

    static bool available() { return onPath("weston"); }

    // Call inside ASSERT_NO_FATAL_FAILURE. `debug` lets weston-screenshooter take pictures.
    void start(bool debug = false)
    {
        ASSERT_FALSE(runtime_.path().empty());
        ::chmod(runtime_.path().c_str(), 0700); // Wayland refuses a runtime folder others can read
        std::random_device rd;
        socket_ = "tarvolo-" + std::to_string(::getpid()) + "-" + std::to_string(rd() % 100000);
        // Pixman draws the screen for real, so that frames are composed and can be pictured.
        std::vector<std::string> argv = {"weston",         "--backend=headless-backend.so", "--use-pixman",
                                         "--socket=" + socket_, "--width=1280", "--height=1024",
                                         "--idle-time=0",  "--no-config", "--log=" + runtime_.path() + "/weston.log"};
        if (debug)
            argv.push_back("--debug");
        weston_ = spawn(argv, {"XDG_RUNTIME_DIR=" + runtime_.path()});
        ASSERT_GT(weston_, 0);
        const std::string path = runtime_.path() + "/" + socket_;
        ASSERT_TRUE(waitFor([&] { return listening(path) || reap(weston_, 0); })) << "weston did not start";
        ASSERT_GT(weston_, 0) << "weston ended at once";
    }

    // What a client needs to find this compositor (and no X11 display).
    std::vector<std::string> env() const
    {
        return {"XDG_RUNTIME_DIR=" + runtime_.path(), "WAYLAND_DISPLAY=" + socket_, "XDG_SESSION_TYPE=wayland"};
    }
    const std::string& runtimeDir() const { return runtime_.path(); }

    // Asks weston to end (it ends its own shell clients), then makes sure it has.
    void stop()
    {
        if (weston_ > 0) {
            ::kill(weston_, SIGTERM);
            if (!reap(weston_, 5))
                endChild(weston_);
        }
    }

private:
    ScratchDir runtime_{"tarvolo-wayland"};
    std::string socket_;
    pid_t weston_ = 0;
};

} // namespace tarvolo::test
