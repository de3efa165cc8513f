// Pid reuse, forced: in a pid namespace of its own this test binary (pid 1 there) lists a child,
// ends it, gives its pid to a newcomer at once (through ns_last_pid, often within the same clock
// tick, so start time and owner are the same too) and then acts on the listing through every
// path the program has. The newcomers record any signal they get; none may get one.
#include "platform/linux/boot_ticks.h"
#include "platform/linux/linux_actions.h"
#include "platform/linux/procfs_source.h"
#include "platform/linux/run_tool.h"
#include "platform/text_file.h"
#include "processes/pid_stat.h"
#include "processes/proc_ref_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tarvolo {
namespace {

constexpr pid_t kPid = 500; // every victim and every newcomer gets this pid

std::optional<PidStat> statOf(pid_t pid)
{
    auto text = readText("/proc/" + std::to_string(pid) + "/stat");
    return text ? parsePidStat(*text) : std::nullopt;
}

// A child that only waits, at `pid`. Every catchable signal ends it with 100 + the signal's number; the
// test's own real-time signal ends it with 0 (the lowest pending signal is delivered first, so
// anything the act sent shows before it).
pid_t spawnAt(pid_t pid, bool listening = true)
{
    auto last = std::to_string(pid - 1);
    if (::access("/proc/sys/kernel/ns_last_pid", W_OK) != 0)
        return -1;
    {
        FILE* f = std::fopen("/proc/sys/kernel/ns_last_pid", "w");
        if (!f)
            return -1;
        std::fputs(last.c_str(), f);
        std::fclose(f);
    }
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    pid_t child = ::fork();
    if (child == 0) {
        // Each handler blocks every other signal, so a later one can't run on top of it first.
        struct sigaction any {};
        sigfillset(&any.sa_mask);
        any.sa_handler = [](int s) { ::_exit(100 + s); };
        for (int sig = 1; sig < SIGRTMIN; ++sig)
            if (sig != SIGKILL && sig != SIGSTOP)
                ::sigaction(sig, &any, nullptr);
        struct sigaction ours = any;
        ours.sa_handler = [](int) { ::_exit(0); };
        ::sigaction(SIGRTMIN, &ours, nullptr);
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    // Listening before it is signalled: nothing may end it by a default action. A child that
    // will only be killed need not wait, and is listed sooner (within its first tick more often).
    while (listening && child > 0 && ::read(ready[0], &c, 1) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    return child;
}

// Ends one of our own unreaped children (its pid cannot have been reused) and returns how it
// ended: 0 when only our own ending signal reached it.
int endChild(pid_t pid)
{
    ::kill(pid, SIGRTMIN);
    int st = 0;
    ::waitpid(pid, &st, 0);
    if (WIFEXITED(st))
        return WEXITSTATUS(st);
    return WIFSIGNALED(st) ? 100 + WTERMSIG(st) : -1;
}

struct Act {
    const char* name;
    std::function<void(LinuxActions&, const ProcRef&)> run;
    int sig;     // what the listed process gets, or 0
    bool renice; // or: it is slowed down
    // The listed process itself can be acted on here; the administrator helper refuses root's
    // processes, and every process here is root's, so with it only newcomers are tried.
    bool control = true;
};

int runProbe()
{
    if (::getpid() != 1) {
        std::printf("skip: not pid 1 of a namespace\n");
        return 3;
    }
    const std::string helper = TARVOLO_BINARY_DIR "/src/app/tarvolo-terminate";
    const std::vector<Act> acts = {
        {"signal", [](LinuxActions& a, const ProcRef& r) { a.signal(r, SIGTERM); }, SIGTERM, false},
        {"quit", [](LinuxActions& a, const ProcRef& r) { a.quit(std::nullopt, {r}, false); }, SIGTERM, false},
        {"force quit", [](LinuxActions& a, const ProcRef& r) { a.quit(std::nullopt, {r}, true); }, SIGKILL, false},
        {"restart",
         [](LinuxActions& a, const ProcRef& r) { a.restart({{r.name}, false, {r}, {r}}, [](std::optional<std::string>) {}); },
         SIGTERM, false},
        {"slow down", [](LinuxActions& a, const ProcRef& r) { a.throttle({r}, true); }, 0, true},
        {"administrator helper", [&](LinuxActions&, const ProcRef& r) { runTool({helper, procRefText(r)}, 10); },
         SIGTERM, false, false},
    };
    auto bus = std::make_shared<FakeSystemdBus>();
    bus->idleError = "no user manager here";
    errno = 0;
    const int ownNice = ::getpriority(PRIO_PROCESS, 0); // what every child inherits
    ProcfsSource::Options so;
    so.settle = 0;
    so.sleep = [](double) {};
    ProcfsSource source(SystemRoot{}, so);

    int reuses = 0, sameTick = 0, hits = 0, controls = 0, controlMisses = 0;
    // Sixty reuses whatever the machine's speed; then, for a while, more of them until ten have
    // fallen in the listed process's own start tick.
    std::optional<std::chrono::steady_clock::time_point> extraUntil;
    auto more = [&] {
        if (reuses < 60)
            return true;
        if (!extraUntil)
            extraUntil = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        return sameTick < 10 && std::chrono::steady_clock::now() < *extraUntil;
    };
    for (int i = 0; more(); ++i) {
        const Act& act = acts[static_cast<std::size_t>(i) % acts.size()];
        LinuxActions::Options o;
        o.bus = bus;
        LinuxActions actions(o); // a fresh one: nothing remembered from earlier rounds
        const bool control = i % 7 == 6 && act.control; // the listed process itself: proves each act works here
        pid_t victim = spawnAt(kPid, control);
        if (victim != kPid) {
            std::printf("skip: could not choose pids (got %d)\n", victim);
            return 3;
        }
        if (control)
            while (auto st = statOf(victim))
                if (bootTicks() > st->starttime)
                    break;
        std::optional<ProcRef> ref;
        for (const ProcSample& s : source.snapshot())
            if (s.pid == victim)
                ref = s.ref();
        if (!ref) {
            std::printf("fail: child %d not listed\n", victim);
            return 1;
        }
        if (control) {
            const std::size_t unitRestarts = bus->restarts.size();
            act.run(actions, *ref);
            auto st = statOf(victim);
            const bool slowed = st && st->nice == 19;
            const int ended = endChild(victim);
            // Where the tests run inside a service, a restart goes to its unit instead.
            const bool got = act.renice ? slowed : ended == 100 + act.sig || bus->restarts.size() > unitRestarts;
            ++controls;
            if (!got) {
                ++controlMisses;
                std::printf("control miss: %s on the listed process ended as %d\n", act.name, ended);
            }
            continue;
        }
        ::kill(victim, SIGKILL);
        ::waitpid(victim, nullptr, 0);
        pid_t newcomer = spawnAt(kPid);
        if (newcomer != kPid) {
            std::printf("fail: the pid was not reused (got %d)\n", newcomer);
            return 1;
        }
        ++reuses;
        auto st = statOf(newcomer);
        if (st && st->starttime == ref->start)
            ++sameTick;
        act.run(actions, *ref);
        st = statOf(newcomer);
        const bool slowed = st && st->nice != ownNice;
        const int ended = endChild(newcomer);
        if (ended != 0 || slowed) {
            ++hits;
            std::printf("newcomer hit: %s, ended as %d, nice %lld\n", act.name, ended,
                        static_cast<long long>(st ? st->nice : 0));
        }
    }
    std::printf("reuses %d same-tick %d newcomers-hit %d controls %d control-misses %d\n", reuses, sameTick, hits,
                controls, controlMisses);
    std::fflush(stdout);
    return 0;
}

const int probeHook = [] {
    if (std::getenv("TARVOLO_PID_REUSE_PROBE"))
        std::_Exit(runProbe());
    return 0;
}();

TEST(PidReuse, NoNewcomerIsEverSignalledInAPidNamespaceForcedToReusePids)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: a pid namespace of its own (unshare --pid --fork --mount-proc) and ns_last_pid";
    if (::access("/usr/bin/unshare", X_OK) != 0)
        GTEST_SKIP() << "needs unshare (util-linux)";
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    ToolRun run = runTool({"/usr/bin/unshare", "--pid", "--fork", "--mount-proc", "/usr/bin/env",
                           "TARVOLO_PID_REUSE_PROBE=1", self},
                          120, true);
    if (run.status != 0 && (run.err.find("Operation not permitted") != std::string::npos || run.out.starts_with("skip:")))
        GTEST_SKIP() << "no pid namespace here: " << run.err << run.out;
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    int reuses = 0, sameTick = 0, hits = -1, controls = 0, misses = -1;
    auto line = run.out.substr(run.out.rfind("reuses "));
    ASSERT_EQ(std::sscanf(line.c_str(), "reuses %d same-tick %d newcomers-hit %d controls %d control-misses %d", &reuses,
                          &sameTick, &hits, &controls, &misses),
              5)
        << run.out;
    std::printf("%s", line.c_str());
    EXPECT_GE(reuses, 50) << run.out;
    EXPECT_EQ(hits, 0) << run.out;
    EXPECT_GT(controls, 0);
    EXPECT_EQ(misses, 0) << run.out;
    // Reuses within the listed process's own start tick are what start time alone can't tell
    // apart; on a very slow machine there may be none, which weakens but does not void the test.
    if (sameTick == 0)
        std::printf("note: no reuse fell in the listed process's start tick this time\n");
}

} // namespace
} // namespace tarvolo
