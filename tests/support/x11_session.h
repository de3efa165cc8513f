#pragma once
// A private X display for end-to-end tests: Xvfb on a free display number with openbox as the
// window manager, plus the helpers for the children a test starts (and only those).
#if __has_include(<xcb/xcb.h>)
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarvolo::test {

inline bool waitFor(const std::function<bool()>& ok, double seconds = 20)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (ok())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ok();
}

// Exit status once the child ended within `seconds`; nothing while it still runs. A reaped
// child's pid is cleared so that nothing can signal the pid once it is reused.
inline std::optional<int> reap(pid_t& pid, double seconds)
{
    std::optional<int> status;
    if (pid <= 0)
        return status;
    waitFor(
        [&] {
            int st = 0;
            if (::waitpid(pid, &st, WNOHANG) == pid)
                status = st;
            return status.has_value();
        },
        seconds);
    if (status)
        pid = 0;
    return status;
}

// Starts argv with our environment minus DISPLAY, launch hints, test switches and whatever `set`
// overrides; stdout into `out` when given. With `launchedFile`, the launch hints a desktop
// launcher leaves name that file and the child's own pid. `fd3` becomes the child's descriptor 3.
inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& set, int out = -1,
                   const std::string& launchedFile = {}, int fd3 = -1)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        bool replaced =
            v.rfind("TARVOLO_TEST", 0) == 0 || v.rfind("GIO_LAUNCHED", 0) == 0 || v.rfind("DISPLAY=", 0) == 0;
        for (const auto& s : set)
            replaced = replaced || v.substr(0, v.find('=') + 1) == s.substr(0, s.find('=') + 1);
        if (!replaced)
            env.push_back(v);
    }
    env.insert(env.end(), set.begin(), set.end());
    if (!launchedFile.empty())
        env.push_back("GIO_LAUNCHED_DESKTOP_FILE=" + launchedFile);
    char pidVar[64] = "GIO_LAUNCHED_DESKTOP_FILE_PID=";
    std::vector<char*> envp, args;
    for (auto& e : env)
        envp.push_back(e.data());
    if (!launchedFile.empty())
        envp.push_back(pidVar);
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (auto& a : argCopy)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        // As a launcher does it: the hint names the process it started.
        std::snprintf(pidVar + 30, sizeof pidVar - 30, "%d", static_cast<int>(::getpid()));
        if (out >= 0)
            ::dup2(out, STDOUT_FILENO);
        if (fd3 == 3)
            ::fcntl(3, F_SETFD, 0); // dup2 onto itself would keep close-on-exec
        else if (fd3 >= 0)
            ::dup2(fd3, 3);
        ::execvpe(args[0], args.data(), envp.data());
        std::_Exit(127);
    }
    return pid;
}

inline bool onPath(const std::string& tool)
{
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    for (std::string dir; std::getline(path, dir, ':');)
        if (::access((dir + "/" + tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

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
        const char n[] = "_NET_SUPPORTING_WM_CHECK";
        auto* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof n - 1, n), nullptr);
        if (a && a->atom) {
            auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, root, a->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            ok = r && xcb_get_property_value_length(r) == 4;
            std::free(r);
        }
        std::free(a);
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
        // Other sessions may share the X socket folder, so a display number is free only when
        // nothing answers on it and our server could take it; try a few random ones.
        std::random_device rd;
        for (int attempt = 0; attempt < 10 && display_.empty(); ++attempt) {
            const std::string candidate = ":" + std::to_string(100 + rd() % 800);
            if (answers(candidate))
                continue;
            int fds[2];
            ASSERT_EQ(::pipe(fds), 0);
            xvfb_ = spawn({"Xvfb", candidate, "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen",
                           "0", screen},
                          {});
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
                end(xvfb_);
            }
        }
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
        ASSERT_TRUE(waitFor([&] { return answers(display_); })) << "Xvfb does not answer on " << display_;
        // Started again if it gives up early (a loaded machine can make it miss the display).
        for (int attempt = 0; attempt < 3 && !managerRunning(display_); ++attempt) {
            wm_ = spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display_});
            waitFor([&] { return managerRunning(display_) || reap(wm_, 0); });
        }
        ASSERT_TRUE(managerRunning(display_)) << "openbox did not start on " << display_;
    }

    const std::string& display() const { return display_; }

    // Ends the window manager and the server; the test ends its own children first.
    void stop()
    {
        end(wm_);
        end(xvfb_);
        display_.clear();
    }

private:
    static void end(pid_t& pid)
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = 0;
    }

    std::string display_;
    pid_t xvfb_ = 0, wm_ = 0;
};

} // namespace tarvolo::test
#endif
