#include "platform/linux/procfs_source.h"
#include "platform/process_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tarvolo {
namespace {

namespace fs = std::filesystem;

std::map<std::int32_t, ProcSample> byPid(const std::vector<ProcSample>& rows)
{
    std::map<std::int32_t, ProcSample> m;
    for (const auto& r : rows)
        m[r.pid] = r;
    return m;
}

// A fixture machine whose clocks the test sets: wall and boot seconds advance with each sleep.
struct FixtureClock {
    double wall = 10;
    double boot = 50;
    std::function<void()> onSleep;
    ProcfsSource::Options options()
    {
        ProcfsSource::Options o;
        o.now = [this] { return wall; };
        o.bootNow = [this] { return boot; };
        o.sleep = [this](double s) {
            wall += s;
            boot += s;
            if (onSleep)
                onSleep();
        };
        o.ticksPerSecond = 100;
        o.pageKB = 4;
        return o;
    }
};

TEST(ProcfsSource, ReadsNamesThatFightTheFormat)
{
    FixtureClock clock;
    ProcfsSource src(SystemRoot{TARVOLO_FIXTURES "/procs_names"}, clock.options());
    auto rows = byPid(src.snapshot());

    // 204 vanished between stat and status, 205 while its stat was read; 207 is no directory.
    EXPECT_EQ(rows.size(), 7u);
    EXPECT_FALSE(rows.count(204));
    EXPECT_FALSE(rows.count(205));

    EXPECT_EQ(rows[1].path, "/usr/lib/systemd/systemd");
    EXPECT_EQ(rows[1].uid, 0u);
    EXPECT_DOUBLE_EQ(rows[1].rssKB, 3000 * 4);
    // No readable exe: the absolute argv[0] of a cmdline without its last NUL.
    EXPECT_EQ(rows[200].path, "/usr/lib/firefox/firefox");
    EXPECT_EQ(rows[200].uid, 1000u);
    // The exe of a replaced binary loses its " (deleted)"; parentheses in the name are fine.
    EXPECT_EQ(rows[201].path, "/opt/x/a) (b");
    // argv[0] is relative, so the name from stat, newline and all.
    EXPECT_EQ(rows[202].path, "new\nline");
    // Kernel threads are named by the part before their slash.
    EXPECT_EQ(rows[203].path, "kworker");
    // Run from an anonymous file: its relative argv[0]'s last part, not "memfd:sealed-…".
    EXPECT_EQ(rows[208].path, "binary_backend");
    EXPECT_EQ(rows[206].path, "/usr/bin/zsh");
    EXPECT_EQ(rows[206].start, 100u);
    EXPECT_TRUE(rows[206].startExact);
}

TEST(ProcfsSource, RecycledPidNeverCarriesCpuTime)
{
    fs::path dir = fs::temp_directory_path() / ("tarvolo_recycled_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(TARVOLO_FIXTURES "/procs_recycled/first", dir, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    FixtureClock clock;
    clock.onSleep = [&] {
        fs::remove_all(dir);
        fs::copy(TARVOLO_FIXTURES "/procs_recycled/second", dir,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    };
    auto o = clock.options();
    o.settle = 2;
    ProcfsSource src(SystemRoot{dir.string()}, o);
    auto rows = byPid(src.snapshot());
    fs::remove_all(dir);

    // 301 went from 100 to 150 ticks in 2 s: a quarter of a core.
    EXPECT_NEAR(rows[301].cpu, 25, 1e-9);
    // 300 is a new process under the old pid (started at 90 s, after the first pass at 50 s):
    // only its own 10 ticks count, never the 1000 of the process that had the pid before.
    EXPECT_NEAR(rows[300].cpu, 5, 1e-9);
    EXPECT_EQ(rows[300].start, 9000u);
}

TEST(ProcfsSource, FiguresAreBoundedLikeTheMachines)
{
    fs::path dir = fs::temp_directory_path() / ("tarvolo_bounded_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string max = "18446744073709551615";
    auto process = [&](int pid, const std::string& utime, const std::string& stime, const std::string& start,
                       const std::string& rss) {
        fs::create_directories(dir / "proc" / std::to_string(pid));
        std::ofstream(dir / "proc" / std::to_string(pid) / "stat")
            << pid << " (p) S 1 1 1 0 -1 4194560 0 0 0 0 " << utime << " " << stime << " 0 0 20 0 1 0 " << start
            << " 1000 " << rss << " 0\n";
        std::ofstream(dir / "proc" / std::to_string(pid) / "status") << "Name:\tp\nUid:\t1000\t1000\t1000\t1000\n";
    };
    fs::create_directories(dir / "proc");
    std::ofstream(dir / "proc" / "stat") << "cpu 0 0 0 0\ncpu0 1 0 0 1\ncpu1 1 0 0 1\n";
    process(400, "5", "5", "100", max); // every resident page there is, and more
    process(401, "5", "5", "100", "10");
    FixtureClock clock;
    clock.onSleep = [&] {
        process(400, "10", "10", "100", max);
        process(401, max, max, "100", "10"); // both counts jump to the top: their sum passes 2^64
        process(402, max, "0", "5500", "10"); // started since the first pass, with a hostile count
    };
    auto o = clock.options();
    o.settle = 1;
    ProcfsSource src(SystemRoot{dir.string()}, o);
    auto rows = byPid(src.snapshot());
    fs::remove_all(dir);

    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[400].rssKB, 0); // unknown, never 72057594037927936 MB
    EXPECT_NEAR(rows[400].cpu, 10, 1e-9);
    EXPECT_DOUBLE_EQ(rows[401].cpu, 200); // both processors, no more
    EXPECT_DOUBLE_EQ(rows[402].cpu, 200);
    EXPECT_DOUBLE_EQ(rows[401].rssKB, 40);
}

pid_t spawn(std::vector<std::string> argv)
{
    std::vector<char*> a;
    for (auto& s : argv)
        a.push_back(s.data());
    a.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, a[0], nullptr, nullptr, a.data(), environ), 0);
    return pid;
}

void endChild(pid_t pid)
{
    ::kill(pid, SIGKILL); // our own child, not yet reaped
    int st = 0;
    ::waitpid(pid, &st, 0);
}

TEST(ProcfsSource, SeesOwnBusyAndIdleChildren)
{
    pid_t busy = spawn({"/bin/sh", "-c", "while :; do :; done"});
    pid_t idle = spawn({"/bin/sleep", "30"});
    ProcfsSource src; // the live machine
    src.snapshot();   // measures over its own short window
    // The spinning child runs whenever the scheduler lets it: on a machine loaded by other work
    // that may be a small share, so snapshots are taken until it has been seen running.
    std::map<std::int32_t, ProcSample> rows;
    for (int i = 0; i < 120; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        rows = byPid(src.snapshot());
        if (rows.count(busy) && rows[busy].cpu > 1)
            break;
    }
    endChild(busy);
    endChild(idle);

    ASSERT_TRUE(rows.count(busy));
    ASSERT_TRUE(rows.count(idle));
    EXPECT_GT(rows[busy].cpu, 1);
    EXPECT_LT(rows[busy].cpu, 110);
    EXPECT_LT(rows[idle].cpu, 5);
    EXPECT_EQ(rows[busy].uid, ::getuid());
    EXPECT_EQ(rows[idle].path, fs::canonical("/bin/sleep").string());
}

// Open descriptors of this test program.
int openFds()
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

TEST(ProcfsSource, KeptStatFilesFollowTheirProcessesStayWithinTheirLimitAndAreClosed)
{
    const int before = openFds();
    {
        ProcfsSource::Options o;
        o.settle = 0;
        o.sleep = [](double) {};
        o.keepOpen = 8;
        ProcfsSource kept(SystemRoot{}, o);
        o.keepOpen = 0;
        ProcfsSource plain(SystemRoot{}, o);
        pid_t first = spawn({"/bin/sleep", "30"});
        kept.snapshot();
        auto rows = byPid(kept.snapshot());
        ASSERT_TRUE(rows.count(first));
        EXPECT_EQ(rows[first].path, fs::canonical("/bin/sleep").string());
        // Read again in place, the figures are those a fresh read gives.
        auto fresh = byPid(plain.snapshot());
        ASSERT_TRUE(fresh.count(first));
        EXPECT_EQ(rows[first].uid, fresh[first].uid);
        EXPECT_EQ(rows[first].start, fresh[first].start);
        const int during = openFds() - before;
        EXPECT_GT(during, 0);
        EXPECT_LE(during, 8);

        // A process that has ended is not listed again, whatever was kept open for it; one that
        // started since is.
        endChild(first);
        pid_t second = spawn({"/bin/sleep", "30"});
        for (int i = 0; i < 3; ++i)
            rows = byPid(kept.snapshot());
        if (second != first) // the pid handed out again at once: nothing to tell apart
            EXPECT_FALSE(rows.count(first));
        EXPECT_TRUE(rows.count(second));
        endChild(second);
        EXPECT_LE(openFds() - before, 8);
    }
    EXPECT_EQ(openFds(), before);
}

bool ended(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

bool waitEnded(pid_t pid)
{
    for (int i = 0; i < 2000 && !ended(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ended(pid);
}

// An ended child not yet collected has no executable left to read: first seen so, it is named as
// its parent; seen while it ran, it keeps the name it had. Either way no second reading differs.
TEST(ProcfsSource, AnEndedProcessKeepsAFixedName)
{
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    pid_t quick = spawn({"/bin/true"});
    ASSERT_TRUE(waitEnded(quick));
    int toCat[2];
    ASSERT_EQ(::pipe2(toCat, O_CLOEXEC), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, toCat[0], 0);
    std::string catPath = "/bin/cat";
    char* catArgs[] = {catPath.data(), nullptr};
    pid_t cat = -1;
    ASSERT_EQ(::posix_spawn(&cat, catArgs[0], &fa, nullptr, catArgs, environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    ::close(toCat[0]);

    ProcfsSource src;
    auto rows = byPid(src.snapshot());
    ASSERT_TRUE(rows.count(quick));
    EXPECT_EQ(rows[quick].path, self);
    ASSERT_TRUE(rows.count(cat));
    EXPECT_EQ(rows[cat].path, fs::canonical("/bin/cat").string());
    const auto catFacts = rows[cat].facts;

    ::close(toCat[1]); // cat ends
    ASSERT_TRUE(waitEnded(cat));
    rows = byPid(src.snapshot());
    endChild(quick);
    endChild(cat);
    ASSERT_TRUE(rows.count(quick));
    EXPECT_EQ(rows[quick].path, self);
    ASSERT_TRUE(rows.count(cat));
    EXPECT_EQ(rows[cat].path, fs::canonical("/bin/cat").string());
    EXPECT_EQ(rows[cat].facts, catFacts); // the identity cache sees the same process
}

TEST(ProcessSource, NamesAndFallback)
{
    EXPECT_EQ(processSourceFromName("ps"), ProcessSourceKind::ps);
    EXPECT_EQ(processSourceFromName("procfs"), ProcessSourceKind::procfs);
    EXPECT_FALSE(processSourceFromName("PS"));
    EXPECT_TRUE(ProcfsSource::readable(SystemRoot{}));
    EXPECT_TRUE(ProcfsSource::readable(SystemRoot{TARVOLO_FIXTURES "/procs_names"}));
    EXPECT_FALSE(ProcfsSource::readable(SystemRoot{"/nonexistent"}));
    // The tool stands in only on the live machine, and only where asked for or needed.
    EXPECT_TRUE(dynamic_cast<ProcfsSource*>(makeProcessSource(ProcessSourceKind::procfs).get()));
    EXPECT_FALSE(dynamic_cast<ProcfsSource*>(makeProcessSource(ProcessSourceKind::ps).get()));
    // A captured machine without processes lists none rather than this machine's.
    auto src = makeProcessSource(ProcessSourceKind::ps, SystemRoot{"/nonexistent"});
    EXPECT_TRUE(dynamic_cast<ProcfsSource*>(src.get()));
    EXPECT_TRUE(src->snapshot().empty());
}

} // namespace
} // namespace tarvolo
