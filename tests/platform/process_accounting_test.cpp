// What a procfs snapshot counts for processes that end between two passes: children waited for,
// orphans, reused pids and app scopes that vanish. Each test writes a small machine, takes a
// pass, rewrites it, and takes the next; 100 clock ticks a second, one second between passes.
#include "platform/linux/procfs_source.h"
#include "processes/app_group.h"
#include "support/fixture_tree.h"

#include <gtest/gtest.h>

#include <map>

namespace tarvolo {
namespace {

struct Machine {
    test::FixtureTree tree;
    double wall = 10;
    double boot = 1000; // start times of 100 ticks are long ago
    std::string cgroupTop = "sys/fs/cgroup/";

    ProcfsSource source()
    {
        tree.write(cgroupTop + "cgroup.controllers", "cpu\n");
        ProcfsSource::Options o;
        o.now = [this] { return wall; };
        o.bootNow = [this] { return boot; };
        o.sleep = [](double) {};
        o.ticksPerSecond = 100;
        o.pageKB = 4;
        o.ownUid = 0; // no launch hints to read
        return ProcfsSource(SystemRoot{tree.root()}, o);
    }
    void proc(int pid, int ppid, std::uint64_t self, std::uint64_t kids, std::uint64_t start = 100,
              const std::string& cgroup = "/", const std::string& comm = "work")
    {
        const std::string dir = "proc/" + std::to_string(pid) + "/";
        tree.write(dir + "stat", std::to_string(pid) + " (" + comm + ") S " + std::to_string(ppid) +
                                     " 1 1 0 -1 0 0 0 0 0 " + std::to_string(self) + " 0 " + std::to_string(kids) +
                                     " 0 20 0 1 0 " + std::to_string(start) + " 1000 250 0 0 0\n");
        tree.write(dir + "status", "Name:\t" + comm + "\nUid:\t1000\t1000\t1000\t1000\n");
        tree.write(dir + "cgroup", "0::" + cgroup + "\n");
        tree.write(dir + "cmdline", "/usr/bin/" + comm + std::string(1, '\0'));
    }
    void end(int pid) { tree.remove("proc/" + std::to_string(pid)); }
    void usage(const std::string& cgroup, std::uint64_t usec)
    {
        tree.write(cgroupTop + cgroup.substr(1) + "/cpu.stat", "usage_usec " + std::to_string(usec) + "\nuser_usec 0\n");
    }
    std::uint64_t justStarted() const { return static_cast<std::uint64_t>((boot - 0.5) * 100); }
    void second()
    {
        wall += 1;
        boot += 1;
    }
};

std::map<int, ProcSample> byPid(const std::vector<ProcSample>& rows)
{
    std::map<int, ProcSample> m;
    for (const auto& r : rows)
        m[r.pid] = r;
    return m;
}

TEST(ProcfsAccounting, ChildrenWaitedForCountOnce)
{
    Machine m;
    m.proc(1, 0, 0, 0);
    m.proc(400, 1, 100, 0);
    m.proc(401, 400, 50, 0);
    auto src = m.source();
    src.prime();

    m.second();
    m.proc(401, 400, 80, 0);
    auto rows = byPid(src.snapshot());
    EXPECT_DOUBLE_EQ(rows[401].cpu, 30);
    EXPECT_DOUBLE_EQ(rows[400].cpu, 0);

    // 401 used 5 more ticks and was waited for (its rows showed 80 of its 85); 402 started and
    // ended unseen after 40 ticks. The parent's children's time grew by both.
    m.second();
    m.end(401);
    m.proc(400, 1, 100, 85 + 40);
    rows = byPid(src.snapshot());
    EXPECT_FALSE(rows.count(401));
    EXPECT_DOUBLE_EQ(rows[400].cpu, 5 + 40);
    EXPECT_DOUBLE_EQ(rows[1].cpu, 0);

    // A process started in the window that already waited for a child counts both.
    m.second();
    m.proc(403, 400, 7, 12, m.justStarted());
    rows = byPid(src.snapshot());
    EXPECT_DOUBLE_EQ(rows[403].cpu, 19);
    EXPECT_DOUBLE_EQ(rows[400].cpu, 0);
}

TEST(ProcfsAccounting, OrphansCountTooLittleNeverTwice)
{
    Machine m;
    m.proc(1, 0, 0, 0);
    m.proc(500, 1, 0, 0);
    m.proc(501, 500, 10, 0);
    m.proc(502, 501, 20, 0);
    auto src = m.source();
    src.prime();

    // 501 ended first, so init waited for 502 (25 ticks, 20 of them seen) and 500 for 501 (12).
    m.second();
    m.end(501);
    m.end(502);
    m.proc(500, 1, 0, 12);
    m.proc(1, 0, 0, 25);
    auto rows = byPid(src.snapshot());
    EXPECT_DOUBLE_EQ(rows[1].cpu, 5);
    EXPECT_GE(rows[500].cpu, 0);
    EXPECT_LE(rows[500].cpu, 2);
}

TEST(ProcfsAccounting, ReusedPidCarriesNothingOver)
{
    Machine m;
    m.proc(1, 0, 0, 0);
    m.proc(600, 1, 10, 1000);
    m.proc(601, 600, 7, 1);
    auto src = m.source();
    src.prime();

    // 600 ended, 601 went to init and ended too; a new process took pid 600.
    m.second();
    m.end(601);
    m.proc(600, 1, 3, 4, m.justStarted());
    m.proc(1, 0, 0, 8);
    auto rows = byPid(src.snapshot());
    EXPECT_DOUBLE_EQ(rows[600].cpu, 7);
    EXPECT_DOUBLE_EQ(rows[1].cpu, 0);
}

TEST(ProcfsAccounting, AppScopeCountsWhatRanUnseen)
{
    for (std::string top : {"sys/fs/cgroup/", "sys/fs/cgroup/unified/"}) {
        SCOPED_TRACE(top);
        const std::string scope = "/user.slice/app.slice/app-gnome-x-12.scope";
        Machine m;
        m.cgroupTop = top;
        m.proc(700, 1, 10, 0, 100, scope, "x");
        m.proc(701, 700, 10, 0, 100, scope, "x");
        m.proc(702, 1, 10, 0, 100, "/user.slice", "y");
        m.usage(scope, 1'000'000);
        auto src = m.source();
        src.prime();

        m.second();
        m.proc(700, 1, 30, 0, 100, scope, "x");
        m.usage(scope, 2'500'000);
        auto rows = src.snapshot();
        auto by = byPid(rows);
        EXPECT_NE(by[700].scope.id, 0u);
        EXPECT_EQ(by[700].scope.id, by[701].scope.id);
        EXPECT_EQ(by[700].scope.procs, 2);
        EXPECT_DOUBLE_EQ(by[700].scope.cpu, 150);
        EXPECT_EQ(by[702].scope.id, 0u);
        auto groups = AppGroup::build(rows, 1000);
        ASSERT_EQ(groups.front().key, "x");
        EXPECT_DOUBLE_EQ(groups.front().cpu, 150);

        // The scope vanishes: no figure, and nothing negative.
        m.second();
        m.tree.remove(top + scope.substr(1));
        by = byPid(src.snapshot());
        EXPECT_EQ(by[700].scope.id, 0u);
        EXPECT_GE(by[700].cpu, 0);

        // Made anew under the same path, its count starts again from its own first reading.
        m.second();
        m.usage(scope, 10);
        EXPECT_EQ(byPid(src.snapshot())[700].scope.id, 0u);
        m.second();
        m.usage(scope, 1'000'010);
        EXPECT_DOUBLE_EQ(byPid(src.snapshot())[700].scope.cpu, 100);
    }
}

TEST(ProcfsAccounting, ReadsWhatNeverChangesOnce)
{
    Machine m;
    m.proc(800, 1, 0, 0, 100, "/", "sh");
    m.proc(801, 1, 0, 0, m.justStarted(), "/", "launched");
    auto src = m.source();
    src.prime();

    // Owner and command line are not read again for the same program...
    m.second();
    m.tree.remove("proc/800/status");
    m.tree.remove("proc/800/cmdline");
    m.tree.write("proc/800/cgroup", "0::/elsewhere.scope\n");
    // ...but are for one that was only just started when first read (launchers move it).
    m.tree.write("proc/801/cgroup", "0::/app-y-3.scope\n");
    auto rows = byPid(src.snapshot());
    ASSERT_TRUE(rows.count(800));
    EXPECT_EQ(rows[800].path, "/usr/bin/sh");
    EXPECT_EQ(rows[800].uid, 1000u);
    EXPECT_EQ(rows[800].facts->cgroup, "/");
    EXPECT_EQ(rows[801].facts->cgroup, "/app-y-3.scope");
    const auto facts = rows[800].facts;
    EXPECT_EQ(byPid(src.snapshot())[800].facts, facts); // the same facts, shared

    // A new name is a new program (exec): read again.
    m.second();
    m.proc(800, 1, 0, 0, 100, "/", "cc1plus");
    rows = byPid(src.snapshot());
    EXPECT_EQ(rows[800].path, "/usr/bin/cc1plus");
    EXPECT_EQ(rows[800].facts->cgroup, "/");
}

} // namespace
} // namespace tarvolo
