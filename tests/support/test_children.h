#pragma once
// The children an end-to-end test starts, and only those: started with a chosen environment,
// waited for, reaped, and ended by the pid the test got when it started them.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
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

// Starts argv with our environment minus the display, launch hints, test switches and whatever `set`
// overrides; stdout into `out` and stderr into `err` when given. With `launchedFile`, the launch
// hints a desktop launcher leaves name that file and the child's own pid. `fd3` becomes the
// child's descriptor 3.
inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& set, int out = -1,
                   const std::string& launchedFile = {}, int fd3 = -1, int err = -1)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        // The display and session the test chooses, never the ones the tests were started in.
        bool replaced = v.rfind("TARVOLO_TEST", 0) == 0 || v.rfind("GIO_LAUNCHED", 0) == 0 ||
                        v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                        v.rfind("XDG_SESSION_TYPE=", 0) == 0;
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
        if (err >= 0)
            ::dup2(err, STDERR_FILENO);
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

// What a child writes into a pipe, line by line as it comes.
class ChildLines {
public:
    ChildLines()
    {
        if (::pipe2(fds_, O_CLOEXEC) != 0)
            fds_[0] = fds_[1] = -1;
    }
    ~ChildLines()
    {
        for (int fd : fds_)
            if (fd >= 0)
                ::close(fd);
    }
    ChildLines(const ChildLines&) = delete;
    ChildLines& operator=(const ChildLines&) = delete;

    // Give this to the child, then call started() so that the pipe ends when the child does.
    int writeEnd() const { return fds_[1]; }
    void started()
    {
        if (fds_[1] >= 0)
            ::close(fds_[1]);
        fds_[1] = -1;
    }

    // The first line from here on that begins with `prefix`, within `seconds`.
    std::optional<std::string> waitFor(const std::string& prefix, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            for (auto nl = buf_.find('\n'); nl != std::string::npos; nl = buf_.find('\n')) {
                std::string line = buf_.substr(0, nl);
                buf_.erase(0, nl + 1);
                seen.push_back(line);
                if (line.rfind(prefix, 0) == 0)
                    return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || fds_[0] < 0)
                return std::nullopt;
            pollfd p{fds_[0], POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char chunk[512];
            const ssize_t n = ::read(fds_[0], chunk, sizeof chunk);
            if (n <= 0)
                return std::nullopt; // the child closed it
            buf_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    std::vector<std::string> seen; // every line read so far, for failure messages
    std::string text() const
    {
        std::string out;
        for (const auto& l : seen)
            out += l + "\n";
        return out;
    }

private:
    int fds_[2] = {-1, -1};
    std::string buf_;
};

// Ends a child the test started and reaps it; the pid is cleared so it is never signalled again.
inline void endChild(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = 0;
}

} // namespace tarvolo::test
