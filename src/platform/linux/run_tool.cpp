/*
 * Runs an external program by absolute path with posix_spawn, collects its standard output (and
 * optionally its standard error) through pipes, and reaps it under a single deadline. Both pipes
 * are close-on-exec, and only the duplicated ends reach the child. The parent closes its write
 * ends right after spawning, so end-of-file on the read ends marks the child closing its output. A
 * poll loop drains whichever pipes are open, then a polling waitpid waits for exit. When the
 * deadline passes in either stage, the child is killed with SIGKILL and reaped.
 */
#include "platform/linux/run_tool.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarvolo {

namespace {

// Owns one descriptor and closes it on reset or destruction, so every early return releases the
// pipes.
struct Fd {
    int fd = -1;
    ~Fd() { reset(); }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

} // namespace

ToolRun runTool(const std::vector<std::string>& argv, double timeoutSeconds, bool captureErr)
{
    ToolRun run;
    // Only absolute paths are accepted; an empty argv or a relative name returns a run with
    // started false.
    if (argv.empty() || argv[0].empty() || argv[0][0] != '/')
        return run;
    int outPipe[2], errPipe[2] = {-1, -1};
    // O_CLOEXEC keeps the pipe's own descriptors out of the child. The dup2 copies onto the
    // standard streams do not carry the flag, so they survive exec.
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        return run;
    Fd outR{outPipe[0]}, outW{outPipe[1]}, errR, errW;
    if (captureErr) {
        if (::pipe2(errPipe, O_CLOEXEC) != 0)
            return run;
        errR.fd = errPipe[0];
        errW.fd = errPipe[1];
    }

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, outW.fd, STDOUT_FILENO);
    if (captureErr)
        posix_spawn_file_actions_adddup2(&fa, errW.fd, STDERR_FILENO);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t child = -1;
    int rc = ::posix_spawn(&child, argv[0].c_str(), &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // Closing the parent's write ends lets the read loop see end-of-file. While they stay open,
    // read never returns 0.
    outW.reset();
    errW.reset();
    if (rc != 0)
        return run;
    run.started = true;

    using clock = std::chrono::steady_clock;
    // One deadline covers both reading and waiting, so timeoutSeconds bounds the whole run.
    const auto deadline = clock::now() + std::chrono::duration<double>(timeoutSeconds);
    char buf[16384];
    while (outR.fd >= 0 || errR.fd >= 0) {
        pollfd fds[2];
        int n = 0;
        if (outR.fd >= 0)
            fds[n++] = {outR.fd, POLLIN, 0};
        if (errR.fd >= 0)
            fds[n++] = {errR.fd, POLLIN, 0};
        // Counts whole milliseconds, so a deadline less than a millisecond away counts as reached.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) {
            run.timedOut = true;
            break;
        }
        int ready = ::poll(fds, static_cast<nfds_t>(n), static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            run.timedOut = true; // cannot wait properly: treat like a hung tool
            break;
        }
        for (int i = 0; i < n; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            // Maps the ready entry back to its Fd. A read of 0 or a non-EINTR error closes that
            // pipe, and the loop ends once both are closed.
            Fd& which = fds[i].fd == outR.fd ? outR : errR;
            std::string& into = &which == &outR ? run.out : run.err;
            ssize_t got = ::read(which.fd, buf, sizeof buf);
            if (got > 0)
                into.append(buf, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR)
                which.reset();
        }
    }
    outR.reset();
    errR.reset();
    // The output has ended; the child may still linger, so the wait is bounded too.
    int status = 0;
    // Skipped when reading already timed out; otherwise it checks every 2 ms until the child exits
    // or the deadline passes.
    while (!run.timedOut) {
        pid_t r = ::waitpid(child, &status, WNOHANG);
        if (r == child) {
            // A child ended by a signal leaves status at -1.
            if (WIFEXITED(status))
                run.status = WEXITSTATUS(status);
            return run;
        }
        if (r < 0 && errno != EINTR)
            return run; // already reaped elsewhere (should not happen): nothing left to wait for
        if (clock::now() >= deadline)
            run.timedOut = true;
        else
            ::usleep(2000);
    }
    ::kill(child, SIGKILL); // our own unreaped child: its pid cannot have been reused
    // A blocking wait after SIGKILL, retried on EINTR, so no zombie remains.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return run;
}

} // namespace tarvolo
