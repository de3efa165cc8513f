#include "platform/linux/boot_ticks.h"
#include "platform/linux/linux_actions.h"
#include "platform/linux/run_tool.h"
#include "platform/text_file.h"
#include "processes/pid_stat.h"
#include "processes/proc_ref_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tarvolo {
namespace {

// With this variable set, the test binary only runs that many extra threads, all asleep.
const int threadsHook = [] {
    if (const char* n = std::getenv("TARVOLO_TEST_THREADS")) {
        for (int i = 0; i < std::atoi(n); ++i)
            std::thread([] {
                for (;;)
                    ::pause();
            }).detach();
        for (;;)
            ::pause();
    }
    return 0;
}();

// A throwaway `sleep` (or, with `threads`, this binary asleep in that many more threads) that
// only this test owns; ended and reaped by the destructor.
struct Child {
    explicit Child(int threads = 0)
    {
        std::string prog = threads ? readLink("/proc/self/exe") : "/bin/sleep";
        std::string arg = threads ? "--gtest_list_tests" : "30";
        std::string var = "TARVOLO_TEST_THREADS=" + std::to_string(threads);
        char* argv[] = {prog.data(), arg.data(), nullptr};
        char* env[] = {var.data(), nullptr};
        EXPECT_EQ(::posix_spawn(&pid, prog.c_str(), nullptr, nullptr, argv, threads ? env : environ), 0);
        // Wait until it has become what it runs (the spawn may still show the test's image),
        // with all its threads, and is older than one clock tick, so that a listing can tell it
        // from a later pid reuse.
        auto ready = [&] {
            return (threads ? this->threads().size() == static_cast<std::size_t>(threads) + 1 : comm() == "sleep") &&
                   bootTicks() > startTicks();
        };
        for (int i = 0; i < 400 && !ready(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    static std::string readLink(const std::string& path)
    {
        char buf[4096];
        ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
        return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
    }
    // The thread ids and each one's nice value.
    std::map<int, std::int64_t> threads() const
    {
        std::map<int, std::int64_t> out;
        const std::string dir = "/proc/" + std::to_string(pid) + "/task/";
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (auto st = parsePidStat(readText(e.path().string() + "/stat").value_or("")))
                out[st->pid] = st->nice;
        return out;
    }
    ~Child()
    {
        if (!reaped) {
            ::kill(pid, SIGKILL);
            reap();
        }
    }
    std::string comm() const
    {
        auto st = parsePidStat(readText("/proc/" + std::to_string(pid) + "/stat").value_or(""));
        return st ? st->comm : "";
    }
    std::uint64_t startTicks() const
    {
        auto st = parsePidStat(readText("/proc/" + std::to_string(pid) + "/stat").value_or(""));
        return st ? st->starttime : 0;
    }
    // As a listing taken now would have it.
    ProcRef ref() const
    {
        const std::uint64_t seen = bootTicks();
        return {pid, static_cast<std::uint32_t>(::getuid()), startTicks(), true, comm(), seen};
    }
    // True when it ended by `sig` within two seconds.
    bool endedBy(int sig)
    {
        for (int i = 0; i < 400; ++i) {
            int st = 0;
            if (::waitpid(pid, &st, WNOHANG) == pid) {
                reaped = true;
                return WIFSIGNALED(st) && WTERMSIG(st) == sig;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    bool alive()
    {
        int st = 0;
        return ::waitpid(pid, &st, WNOHANG) == 0;
    }
    void reap()
    {
        int st = 0;
        ::waitpid(pid, &st, 0);
        reaped = true;
    }
    pid_t pid = -1;
    bool reaped = false;
};

// The answer of a restart whose steps all answer at once (the fakes do).
std::optional<std::string> restartNow(Actions& actions, const RestartRequest& req)
{
    std::optional<std::string> error = "no answer";
    actions.restart(req, [&](std::optional<std::string> e) { error = std::move(e); });
    return error;
}

struct Rig {
    Rig()
    {
        LinuxActions::Options o;
        o.bus = bus;
        o.run = [this](const std::vector<std::string>& argv, std::function<void(ToolRun)> done) {
            runs.push_back(argv);
            done(answer);
        };
        actions = std::make_unique<LinuxActions>(o);
    }
    std::shared_ptr<FakeSystemdBus> bus = std::make_shared<FakeSystemdBus>();
    std::vector<std::vector<std::string>> runs;
    ToolRun answer{true, false, 0, "", ""};
    std::unique_ptr<LinuxActions> actions;
};

TEST(ActionsSignal, ReachesOnlyTheProcessFromTheSnapshot)
{
    Rig r;
    Child c;
    ProcRef ref = c.ref();
    ASSERT_NE(ref.start, 0u);

    ProcRef reused = ref;
    reused.start += 1; // as if the pid now belonged to a newer process
    EXPECT_EQ(r.actions->signal(reused, SIGTERM), LinuxActions::Sent::refused);
    ProcRef otherOwner = ref;
    otherOwner.uid += 1;
    EXPECT_EQ(r.actions->signal(otherOwner, SIGTERM), LinuxActions::Sent::refused);
    ProcRef bornLater = ref;
    bornLater.startExact = false;
    bornLater.start = ref.start - 1; // a listing taken before it started
    EXPECT_EQ(r.actions->signal(bornLater, SIGTERM), LinuxActions::Sent::refused);
    ProcRef listedInItsFirstTick = ref;
    listedInItsFirstTick.seen = ref.start;
    EXPECT_EQ(r.actions->signal(listedInItsFirstTick, SIGTERM), LinuxActions::Sent::refused);
    ProcRef unknownListing = ref;
    unknownListing.seen = 0;
    EXPECT_EQ(r.actions->signal(unknownListing, SIGTERM), LinuxActions::Sent::refused);
    EXPECT_TRUE(c.alive());

    ProcRef fromTheTool = ref; // the process-status tool's listing: a bound, no start time
    fromTheTool.startExact = false;
    fromTheTool.start = ref.seen - 1;
    EXPECT_EQ(r.actions->signal(fromTheTool, SIGCONT), LinuxActions::Sent::sent);
    EXPECT_EQ(r.actions->signal(ref, SIGTERM), LinuxActions::Sent::sent);
    EXPECT_TRUE(c.endedBy(SIGTERM));
}

TEST(ActionsSignal, RefusesInitTheIdleTaskNegativePidsAndOurselves)
{
    Rig r;
    const auto uid = static_cast<std::uint32_t>(::getuid());
    for (std::int32_t pid : {0, 1, -1, -42, static_cast<std::int32_t>(::getpid())})
        EXPECT_EQ(r.actions->signal({pid, uid, 1, true, "x", 2}, SIGCONT), LinuxActions::Sent::refused) << pid;
}

TEST(ActionsQuit, SignalsOwnProcessesWhenNoApplicationAnswers)
{
    Rig r;
    Child a, b;
    r.actions->quit(std::nullopt, {a.ref()}, false);
    r.actions->quit(std::string("/opt/Nothing.app"), {b.ref()}, true);
    EXPECT_TRUE(a.endedBy(SIGTERM));
    EXPECT_TRUE(b.endedBy(SIGKILL));
}

TEST(ActionsQuit, ApplicationThatAnswersGetsNoSignals)
{
    LinuxActions::Options o;
    o.bus = std::make_shared<FakeSystemdBus>();
    std::vector<std::pair<std::string, bool>> asked;
    o.quitApp = [&](const std::string& path, bool force) {
        asked.emplace_back(path, force);
        return true;
    };
    LinuxActions actions(o);
    Child c;
    actions.quit(std::string("/usr/share/applications/x.desktop"), {c.ref()}, false);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(c.alive());
}

TEST(ActionsRestart, EmptyNamesDoNothing)
{
    Rig r;
    Child c;
    EXPECT_FALSE(restartNow(*r.actions, {{}, true, {c.ref()}, {c.ref()}}));
    EXPECT_TRUE(c.alive());
    EXPECT_TRUE(r.runs.empty());
    EXPECT_TRUE(r.bus->restarts.empty());
}

TEST(ActionsRestart, OwnProcessWithoutAUnitGetsTheTerminateSignal)
{
    Rig r;
    Child c;
    ProcRef ref = c.ref();
    EXPECT_FALSE(restartNow(*r.actions, {{"sleep"}, false, {ref}, {ref}}));
    EXPECT_TRUE(r.runs.empty()); // no administrator tool for the user's own processes
    // Whether the child sits in a user service depends on how the tests were started.
    if (r.bus->restarts.empty())
        EXPECT_TRUE(c.endedBy(SIGTERM));
    else
        EXPECT_FALSE(r.bus->restarts[0].first); // the user's manager, never the system's
}

// A captured machine: 700 is root's in a system service, 701 root's outside any service, 702
// ours (uid 4242) in a service of our user manager. Nothing here can be signalled.
struct UnitRig : Rig {
    UnitRig()
    {
        LinuxActions::Options o;
        o.root = SystemRoot{TARVOLO_FIXTURES "/procs_units"};
        o.uid = 4242;
        o.bus = bus;
        o.terminateHelper = "/opt/test/tarvolo-terminate";
        o.run = [this](const std::vector<std::string>& argv, std::function<void(ToolRun)> done) {
            runs.push_back(argv);
            done(answer);
        };
        actions = std::make_unique<LinuxActions>(o);
    }
    ProcRef ref(std::int32_t pid, std::uint32_t uid, std::string name) { return {pid, uid, 4000, true, name, 5000}; }
};

TEST(ActionsRestart, UnitsRestartThroughSystemdAndTheRestThroughTheCheckingHelper)
{
    UnitRig r;
    auto err = restartNow(*r.actions, {{"helperd", "it's odd", "trustd"},
                                   true,
                                   {},
                                   {r.ref(702, 4242, "helperd"), r.ref(700, 0, "trustd"), r.ref(701, 0, "it's odd")}});
    EXPECT_FALSE(err);
    EXPECT_EQ(r.bus->restarts, (std::vector<std::pair<bool, std::string>>{{false, "helper.service"}, {true, "fancy.service"}}));
    // The process outside any unit goes to the helper by identity, never by name.
    ASSERT_EQ(r.runs.size(), 1u);
    EXPECT_EQ(r.runs[0], (std::vector<std::string>{"/usr/bin/pkexec", "/opt/test/tarvolo-terminate", "701:0:4000:5000:exact"}));

    r.answer = {true, false, 2, "", "tarvolo-terminate: not a process reference: x\n"};
    EXPECT_EQ(restartNow(*r.actions, {{"it's odd"}, true, {}, {r.ref(701, 0, "it's odd")}}),
              "tarvolo-terminate: not a process reference: x");
}

TEST(ActionsRestart, WithoutTheSystemBusPkexecRunsSystemctlAndADismissalIsTheError)
{
    UnitRig r;
    r.bus->systemReachable = false;
    r.answer = {true, false, 126, "", "Error executing command as another user: Request dismissed\n"};
    auto err = restartNow(*r.actions, {{"trustd"}, true, {}, {r.ref(700, 0, "trustd")}});
    EXPECT_EQ(err, "Error executing command as another user: Request dismissed");
    ASSERT_EQ(r.runs.size(), 1u);
    const auto& argv = r.runs[0];
    ASSERT_EQ(argv.size(), 5u);
    EXPECT_TRUE(argv[1].ends_with("/systemctl"));
    EXPECT_EQ((std::vector<std::string>(argv.begin() + 2, argv.end())),
              (std::vector<std::string>{"restart", "--", "fancy.service"}));
}

TEST(ActionsRestart, SystemManagersRefusalIsTheError)
{
    UnitRig r;
    r.bus->systemError = "Interactive authentication required.";
    EXPECT_EQ(restartNow(*r.actions, {{"trustd"}, true, {}, {r.ref(700, 0, "trustd")}}),
              "Interactive authentication required.");
}

TEST(ActionsRestart, ProcessThatChangedSinceTheSnapshotIsLeftAlone)
{
    UnitRig r;
    ProcRef stale = r.ref(700, 0, "trustd");
    stale.start = 3999;
    ProcRef wrongOwner = r.ref(701, 5, "it's odd");
    ProcRef tooYoung = r.ref(701, 0, "it's odd");
    tooYoung.seen = 4000; // listed in the tick it started: a reuse in that tick would look the same
    EXPECT_FALSE(restartNow(*r.actions, {{"it's odd", "trustd"}, true, {}, {stale, wrongOwner, tooYoung}}));
    EXPECT_TRUE(r.bus->restarts.empty());
    EXPECT_TRUE(r.runs.empty());
}

TEST(ActionsSignal, CapturedMachineIsNeverSignalled)
{
    UnitRig r;
    EXPECT_EQ(r.actions->signal(r.ref(702, 4242, "helperd"), SIGCONT), LinuxActions::Sent::refused);
}

TEST(ActionsThrottle, SlowsAnOwnChildAndRestoresIt)
{
    Rig r;
    r.bus->idleError = "no user manager here"; // keep the test away from real units
    Child c;
    ProcRef ref = c.ref();
    errno = 0;
    int before = ::getpriority(PRIO_PROCESS, static_cast<id_t>(c.pid));
    ThrottleResult on = r.actions->throttle({ref}, true);
    EXPECT_TRUE(on.done);
    int slowed = ::getpriority(PRIO_PROCESS, static_cast<id_t>(c.pid));
    // The child shares the test's session, so neither a unit nor the autogroup may be used:
    // its own threads are slowed.
    EXPECT_EQ(slowed, 19);
    ThrottleResult off = r.actions->throttle({ref}, false);
    if (on.undoable) {
        EXPECT_TRUE(off.done);
        EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(c.pid)), before);
    } else {
        EXPECT_FALSE(off.note.empty());
    }
    // A process that was never slowed is left as it is.
    Child d;
    int dNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(d.pid));
    EXPECT_TRUE(r.actions->throttle({d.ref()}, false).done);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(d.pid)), dNice);
}

TEST(ActionsThrottle, SlowsEveryThreadAndRestoresEach)
{
    Rig r;
    r.bus->idleError = "no user manager here";
    Child c(3);
    const auto before = c.threads();
    ASSERT_EQ(before.size(), 4u);
    ThrottleResult on = r.actions->throttle({c.ref()}, true);
    EXPECT_TRUE(on.done);
    for (const auto& [tid, nice] : c.threads())
        EXPECT_EQ(nice, 19) << tid;
    r.actions->throttle({c.ref()}, false);
    if (on.undoable)
        EXPECT_EQ(c.threads(), before);
}

TEST(ActionsThrottle, OnAHybridProcessorPinsToTheEfficiencyCoresAndBack)
{
    cpu_set_t mine;
    ASSERT_EQ(::sched_getaffinity(0, sizeof mine, &mine), 0);
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &mine))
            cores.push_back(c);
    if (cores.size() < 2)
        GTEST_SKIP() << "needs two processors";
    LinuxActions::Options o;
    auto bus = std::make_shared<FakeSystemdBus>();
    bus->idleError = "no user manager here";
    o.bus = bus;
    o.efficiencyCores = {cores[0]}; // pretend the first processor is the efficiency cluster
    o.allCores = cores;
    LinuxActions actions(o);
    Child c;
    actions.throttle({c.ref()}, true);
    cpu_set_t pinned;
    ASSERT_EQ(::sched_getaffinity(c.pid, sizeof pinned, &pinned), 0);
    EXPECT_EQ(CPU_COUNT(&pinned), 1);
    EXPECT_TRUE(CPU_ISSET(cores[0], &pinned));
    actions.throttle({c.ref()}, false);
    cpu_set_t back;
    ASSERT_EQ(::sched_getaffinity(c.pid, sizeof back, &back), 0);
    EXPECT_TRUE(CPU_EQUAL(&back, &mine));
}

TEST(ActionsThrottle, NeverTouchesAReusedPid)
{
    Rig r;
    Child c;
    ProcRef ref = c.ref();
    ref.start += 7;
    int before = ::getpriority(PRIO_PROCESS, static_cast<id_t>(c.pid));
    r.actions->throttle({ref}, true);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(c.pid)), before);
}

} // namespace
} // namespace tarvolo
