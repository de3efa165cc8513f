#pragma once
// Runs a program this test starts (and only that one) with an environment of our choosing, and
// returns its exit status and what it printed. A child still running after `seconds` gets
// SIGKILL by the pid we got from fork, before it has been reaped, so that pid cannot be reused.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarvolo::test {

struct Ran {
    int status = -1; // exit code; -1 when it did not exit normally (signal, timeout)
    std::string out, err;
};

// `set` holds NAME=VALUE pairs that replace or add to our environment; a bare NAME= removes it.
// With `stdoutFile`, standard output goes to that file (say /dev/full) instead of `out`.
inline Ran runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& set = {},
                      double seconds = 60, const std::string& stdoutFile = {})
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        bool replaced = false;
        for (const auto& s : set)
            replaced = replaced || v.substr(0, v.find('=') + 1) == s.substr(0, s.find('=') + 1);
        if (!replaced)
            env.push_back(v);
    }
    for (const auto& s : set)
        if (s.back() != '=')
            env.push_back(s);
    std::vector<char*> envp, args;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (auto& a : argCopy)
        args.push_back(a.data());
    args.push_back(nullptr);

    Ran r;
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return r;
    pid_t pid = ::fork();
    if (pid == 0) {
        if (stdoutFile.empty())
            ::dup2(out[1], STDOUT_FILENO);
        else
            ::dup2(::open(stdoutFile.c_str(), O_WRONLY | O_TRUNC), STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        ::execvpe(args[0], args.data(), envp.data());
        std::_Exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    bool timedOut = false;
    while (open > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        if (::poll(p, 2, static_cast<int>(left.count())) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buf[4096];
            ssize_t n = ::read(p[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
            } else {
                ::close(p[i].fd);
                p[i].fd = -1;
                --open;
            }
        }
    }
    if (timedOut)
        ::kill(pid, SIGKILL);
    for (auto& f : p)
        if (f.fd >= 0)
            ::close(f.fd);
    int st = 0;
    ::waitpid(pid, &st, 0);
    if (!timedOut && WIFEXITED(st))
        r.status = WEXITSTATUS(st);
    return r;
}

// The program under test as built beside the tests (absent in builds without the app): the
// installed program plus its test hooks (the probe, the screenshot, the traces).
inline std::string programPath() { return std::string(TARVOLO_BINARY_DIR) + "/src/app/hooked/tarvolo"; }
// The program as it is installed, without any test hook.
inline std::string installedProgramPath() { return std::string(TARVOLO_BINARY_DIR) + "/src/app/tarvolo"; }

} // namespace tarvolo::test
