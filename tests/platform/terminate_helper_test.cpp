// The administrator helper's own rules (whose processes it may end, read from the process
// itself), and the helper run directly with hostile arguments: only children this test started
// are ever named, and only the one a regular user's process may be is ended.
#include "platform/linux/boot_ticks.h"
#include "platform/linux/run_tool.h"
#include "platform/linux/terminate_rules.h"
#include "platform/text_file.h"
#include "processes/pid_stat.h"
#include "processes/proc_ref_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvolo {
namespace {

TEST(TerminateRules, WhoseProcessesMayBeEnded)
{
    const UserRange users; // 1000..60000
    const std::string session = "0::/user.slice/user-1001.slice/session-4.scope\n";
    auto status = [](const char* uids) { return std::string("Name:\tx\nUid:\t") + uids + "\nGid:\t0\t0\t0\t0\n"; };
    struct Case {
        const char* what;
        std::string status, cgroup;
        bool ends;
    };
    const Case cases[] = {
        {"a user's program in a session", status("1001\t1001\t1001\t1001"), session, true},
        {"a user's application scope",
         status("1001\t1001\t1001\t1001"),
         "0::/user.slice/user-1001.slice/user@1001.service/app.slice/app-firefox-1.scope\n", true},
        {"a user's own service", status("1001\t1001\t1001\t1001"),
         "12:pids:/x\n0::/user.slice/user-1001.slice/user@1001.service/app.slice/pipewire.service\n", true},
        {"root", status("0\t0\t0\t0"), session, false},
        {"set-uid root", status("1001\t0\t0\t1001"), session, false},
        {"a system account", status("999\t999\t999\t999"), session, false},
        {"nobody", status("65534\t65534\t65534\t65534"), session, false},
        {"a system service", status("1001\t1001\t1001\t1001"), "0::/system.slice/cron.service\n", false},
        {"a service outside any slice", status("1001\t1001\t1001\t1001"), "0::/foo.service\n", false},
        {"a user's service manager", status("1001\t1001\t1001\t1001"),
         "0::/user.slice/user-1001.slice/user@1001.service/init.scope\n", false},
        {"the per-user runtime service", status("1001\t1001\t1001\t1001"),
         "0::/user.slice/user-runtime-dir@1001.service\n", false},
        {"the root of the hierarchy", status("1001\t1001\t1001\t1001"), "0::/\n", false},
        {"no unified hierarchy", status("1001\t1001\t1001\t1001"), "1:name=systemd:/user.slice\n", false},
        {"a path that climbs", status("1001\t1001\t1001\t1001"), "0::/user.slice/../system.slice/x\n", false},
        {"no Uid line", "Name:\tx\n", session, false},
        {"three uids", status("1001\t1001\t1001"), session, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(terminateRefusal(c.status, c.cgroup, users).empty(), c.ends) << c.what;

    EXPECT_EQ(parseLoginDefs("# UID_MIN 5\nUID_MIN\t\t\t 500\nUID_MAX 30000\n").min, 500u);
    EXPECT_EQ(parseLoginDefs("UID_MIN 500\nUID_MAX 30000\n").max, 30000u);
    EXPECT_EQ(parseLoginDefs("UID_MIN 0\n").min, 1000u);           // never root
    EXPECT_EQ(parseLoginDefs("UID_MIN 5000\nUID_MAX 10\n").min, 1000u); // nonsense: the defaults
    EXPECT_EQ(parseLoginDefs("").max, 60000u);
}

// A child of this test: /bin/sleep under `uid`, in the cgroup whose cgroup.procs is `procs`
// (none: this test's own).
struct Child {
    pid_t pid = -1;
    std::uint32_t uid = 0;
    bool reaped = false;

    Child(std::uint32_t asUid, const std::string& procs) : uid(asUid)
    {
        const char* sleepArgs[] = {"sleep", "60", nullptr};
        pid = ::fork();
        if (pid == 0) {
            if (!procs.empty()) {
                int fd = ::open(procs.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd < 0 || ::write(fd, "0", 1) != 1)
                    ::_exit(126);
                ::close(fd);
            }
            if (::setgroups(0, nullptr) != 0 || ::setgid(asUid) != 0 || ::setuid(asUid) != 0)
                ::_exit(126);
            ::execv("/bin/sleep", const_cast<char**>(sleepArgs));
            ::_exit(127);
        }
        // Ready once it runs sleep under its uid and is older than a clock tick (so a listing
        // tells it from a later reuse of its pid).
        for (int i = 0; i < 2000 && !ready(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~Child()
    {
        if (!reaped && pid > 0) {
            ::kill(pid, SIGKILL); // our own child, not yet reaped
            ::waitpid(pid, nullptr, 0);
        }
    }
    std::optional<PidStat> stat() const
    {
        return parsePidStat(readText("/proc/" + std::to_string(pid) + "/stat").value_or(""));
    }
    bool ready() const
    {
        auto st = stat();
        auto uidNow = parseStatusUid(readText("/proc/" + std::to_string(pid) + "/status").value_or(""));
        return st && st->comm == "sleep" && uidNow == uid && bootTicks() > st->starttime;
    }
    ProcRef ref() const
    {
        auto st = stat();
        return {pid, uid, st ? st->starttime : 0, true, "sleep", bootTicks()};
    }
    bool alive() const { return !reaped && ::waitpid(pid, nullptr, WNOHANG) == 0; }
    int endedBy() // blocks until it has ended: the helper said it signalled it
    {
        int st = 0;
        if (::waitpid(pid, &st, 0) != pid)
            return -1;
        reaped = true;
        return WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    }
};

// A scratch cgroup of this test, removed once its processes are gone.
struct ScratchCgroup {
    std::string dir;
    explicit ScratchCgroup(const std::string& name)
    {
        for (const char* root : {"/sys/fs/cgroup", "/sys/fs/cgroup/unified"})
            if (::access((std::string(root) + "/cgroup.procs").c_str(), W_OK) == 0 &&
                ::mkdir((std::string(root) + "/" + name).c_str(), 0755) == 0) {
                dir = std::string(root) + "/" + name;
                return;
            }
    }
    ~ScratchCgroup()
    {
        if (!dir.empty())
            ::rmdir(dir.c_str());
    }
    std::string procs() const { return dir + "/cgroup.procs"; }
};

std::uint32_t unusedUserId(const UserRange& users)
{
    for (std::uint32_t uid = users.max - 1; uid > users.min; --uid)
        if (!::getpwuid(uid))
            return uid;
    return 0;
}

TEST(TerminateHelper, EndsOnlyARegularUsersProcessOutsideAnyServiceThatIsStillTheOneListed)
{
    const std::string helper = TARVOLO_BINARY_DIR "/src/app/tarvolo-terminate";
    ASSERT_EQ(::access(helper.c_str(), X_OK), 0) << helper;
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: children under other uids, as pkexec would run the helper";
    const UserRange users = parseLoginDefs(readText("/etc/login.defs").value_or(""));
    const std::uint32_t user = unusedUserId(users);
    ASSERT_NE(user, 0u);
    const std::string tag = "tarvolo-helper-test-" + std::to_string(::getpid());
    // Both cgroups go after the children (destroyed in reverse order).
    ScratchCgroup session(tag), service(tag + ".service");
    if (session.dir.empty() || service.dir.empty())
        GTEST_SKIP() << "no writable unified cgroup hierarchy here";

    Child rootsOwn(0, session.procs());
    Child systemAccount(users.min - 1, session.procs());
    Child inService(user, service.procs());
    Child reused(user, session.procs());
    Child regular(user, session.procs());
    for (const Child* c : {&rootsOwn, &systemAccount, &inService, &reused, &regular})
        ASSERT_TRUE(c->ready()) << c->pid;
    ProcRef stale = reused.ref();
    stale.start -= 1; // the pid belongs to a newer process than the one listed
    ProcRef bound = regular.ref();
    bound.startExact = false;
    ProcRef lying = rootsOwn.ref();
    lying.uid = user; // what the caller says does not make root's process a user's

    // A start time that is only a bound, like anything unreadable, stops the run before anything is
    // checked or signalled.
    ToolRun refusedRun = runTool({helper, procRefText(regular.ref()), procRefText(bound)}, 30, true);
    EXPECT_EQ(refusedRun.status, 2) << refusedRun.err;
    EXPECT_NE(refusedRun.err.find("no exact start time"), std::string::npos) << refusedRun.err;
    EXPECT_EQ(refusedRun.out, "");
    ToolRun bad = runTool({helper, procRefText(regular.ref()), "12:0:1:2:exact;rm"}, 30, true);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_TRUE(regular.alive());

    ToolRun run = runTool({helper, procRefText(rootsOwn.ref()), procRefText(lying), procRefText(systemAccount.ref()),
                           procRefText(inService.ref()), procRefText(stale), "1:0:1:2:exact",
                           procRefText(regular.ref())},
                          30, true);
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(run.out, "ended " + std::to_string(regular.pid) + "\n") << run.err;
    for (const auto& [c, why] : {std::pair{&rootsOwn, "it runs as root"},
                                 std::pair{&systemAccount, "it runs as a system account"},
                                 std::pair{&inService, "it belongs to a system service"}})
        EXPECT_NE(run.err.find("refused " + std::to_string(c->pid) + ": " + why), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("refused 1:"), std::string::npos) << run.err;
    EXPECT_EQ(regular.endedBy(), SIGTERM);
    for (const Child* c : {&rootsOwn, &systemAccount, &inService, &reused})
        EXPECT_TRUE(c->alive()) << c->pid;
}

} // namespace
} // namespace tarvolo
