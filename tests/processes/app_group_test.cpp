/*
 * Checks how AppGroup::build folds a process snapshot into groups. Each row is keyed by
 * AppGroup::keyFor, and CPU and memory are summed per key. Rows of the given uid become ownPids,
 * and the catalogue supplies info() and restartNames(). Snapshots come from row and groups are
 * looked up with find; each test builds its own snapshot, so nothing carries over between tests.
 */
#include "processes/app_group.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvolo {
namespace {

// The uid handed to build as the current user; rows with it land in ownPids as well as pids.
constexpr std::uint32_t me = 501;

// Fills only pid, uid, CPU, resident KB and path; every other ProcSample field keeps its default,
// so scopes and identities play no part unless a test sets them.
ProcSample row(std::int32_t pid, std::uint32_t uid, double cpu, double rss, std::string path)
{
    ProcSample s;
    s.pid = pid;
    s.uid = uid;
    s.cpu = cpu;
    s.rssKB = rss;
    s.path = std::move(path);
    return s;
}

// Linear search by key; the pointer points into gs and is null when no group has that key, so
// callers assert before reading through it.
const AppGroup* find(const std::vector<AppGroup>& gs, const std::string& key)
{
    for (const auto& g : gs)
        if (g.key == key)
            return &g;
    return nullptr;
}

// key is the outermost .app bundle's name, else the last path component, and app is that bundle's
// path. A helper nested inside Google Chrome.app maps to the outer bundle. A path holding Norton
// in any case keys as Norton with no bundle path. A trailing slash is dropped, so "/usr/bin/" keys
// as "bin".
TEST(AppGroupKey, Cases)
{
    struct C {
        const char* path;
        const char* key;
        std::optional<std::string> app;
    } cases[] = {
        {"/Applications/Google Chrome.app/Contents/MacOS/Google Chrome", "Google Chrome",
         "/Applications/Google Chrome.app"},
        {"/Applications/Google Chrome.app/Contents/Frameworks/Google Chrome Framework.framework/Helpers/"
         "Google Chrome Helper (Renderer).app/Contents/MacOS/Google Chrome Helper (Renderer)",
         "Google Chrome", "/Applications/Google Chrome.app"},
        {"/usr/libexec/trustd", "trustd", std::nullopt},
        {"kernel_task", "kernel_task", std::nullopt},
        {"/Library/Application Support/NORTON/x", "Norton", std::nullopt},
        {"/Applications/Norton 360.app/Contents/MacOS/agent", "Norton", std::nullopt},
        {"/home/ann/build.app/tool", "build", "/home/ann/build.app"},
        {"/usr/bin/", "bin", std::nullopt},
    };
    for (const auto& c : cases) {
        auto [key, app] = AppGroup::keyFor(c.path);
        EXPECT_EQ(key, c.key) << c.path;
        EXPECT_EQ(app, c.app) << c.path;
    }
}

// Four Chrome rows fold into one group: CPU 5+30+10+20 = 65 and memory 100+200+300+50 = 650. The
// root-owned trustd row is the second group, and Chrome comes first as the busier one.
TEST(AppGroupBuild, FoldsHelpersIntoTheirApplication)
{
    const std::string app = "/Applications/Google Chrome.app";
    std::vector<ProcSample> snap = {
        row(10, me, 5, 100, app + "/Contents/MacOS/Google Chrome"),
        row(11, me, 30, 200, app + "/Contents/Frameworks/H/Google Chrome Helper (Renderer).app/Contents/MacOS/"
                                   "Google Chrome Helper (Renderer)"),
        row(12, me, 10, 300, app + "/Contents/Frameworks/H/Google Chrome Helper.app/Contents/MacOS/"
                                   "Google Chrome Helper"),
        row(13, me, 20, 50, app + "/Contents/Frameworks/H/Google Chrome Helper (Renderer).app/Contents/MacOS/"
                                  "Google Chrome Helper (Renderer)"),
        row(20, 0, 1, 10, "/usr/libexec/trustd"),
    };
    auto gs = AppGroup::build(snap, me);
    ASSERT_EQ(gs.size(), 2u);
    const AppGroup& g = gs[0];
    EXPECT_EQ(g.key, "Google Chrome");
    EXPECT_EQ(g.appPath, app);
    EXPECT_DOUBLE_EQ(g.cpu, 65);
    EXPECT_DOUBLE_EQ(g.memKB, 650);
    EXPECT_EQ(g.pids, (std::vector<std::int32_t>{10, 11, 12, 13}));
    EXPECT_EQ(g.ownPids, g.pids);
    EXPECT_TRUE(g.allOwn());
    EXPECT_EQ(g.firstPath, snap[0].path);
    // Children are per executable name with CPU summed; the two renderer rows give 30+20 = 50 and
    // lead the list.
    ASSERT_EQ(g.children.size(), 3u);
    EXPECT_EQ(g.children[0].first, "Google Chrome Helper (Renderer)");
    EXPECT_DOUBLE_EQ(g.children[0].second, 50);
    EXPECT_EQ(g.info().title, "Google Chrome");
    EXPECT_TRUE(g.restartNames().empty());
}

// trustd runs as root (pid 5) and as me (pid 6). Only pid 6 is own, so allOwn is false and ownRefs
// returns just that one. A group with no own pid, like cfprefsd, is not allOwn either.
TEST(AppGroupBuild, RestartableServiceAndOwnership)
{
    std::vector<ProcSample> snap = {
        row(5, 0, 1, 10, "/usr/libexec/trustd"),
        row(6, me, 1, 10, "/usr/libexec/trustd"),
        row(7, 0, 0, 10, "/usr/sbin/cfprefsd"),
    };
    auto gs = AppGroup::build(snap, me);
    const AppGroup* t = find(gs, "trustd");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->info().title, "trustd (certificate checks)");
    EXPECT_EQ(t->restartNames(), std::vector<std::string>{"trustd"});
    EXPECT_EQ(t->ownPids, std::vector<std::int32_t>{6});
    EXPECT_FALSE(t->allOwn());
    ASSERT_EQ(t->ownRefs().size(), 1u);
    EXPECT_EQ(t->ownRefs()[0].pid, 6);
    const AppGroup* c = find(gs, "cfprefsd");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->ownPids.empty());
    EXPECT_FALSE(c->allOwn());
}

// Two mdworker_shared rows share a group, so four rows give three groups; restart names match the
// catalogue only in exact case.
TEST(AppGroupBuild, RestartNamesFollowCatalogueOrderAndExactCase)
{
    std::vector<ProcSample> snap = {
        row(1, me, 1, 1, "/x/mds_stores"),
        row(2, me, 1, 1, "/x/mdworker_shared"),
        row(3, me, 1, 1, "/x/mdworker_shared"),
        row(4, me, 1, 1, "/x/perfpowerservice"), // wrong case: not the restartable "PerfPowerService"
    };
    auto gs = AppGroup::build(snap, me);
    ASSERT_EQ(gs.size(), 3u);
    const AppGroup* w = find(gs, "mdworker_shared");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->pids.size(), 2u);
    EXPECT_EQ(w->restartNames(), std::vector<std::string>{"mdworker_shared"});
    EXPECT_EQ(find(gs, "mds_stores")->restartNames(), std::vector<std::string>{"mds_stores"});
    EXPECT_TRUE(find(gs, "perfpowerservice")->restartNames().empty());
}

TEST(AppGroupBuild, NortonFoldsIntoOneGroupFoundByName)
{
    std::vector<ProcSample> snap = {
        row(1, 0, 3, 1, "/Library/Application Support/Norton/NortonDaemon"),
        row(2, me, 4, 1, "/Applications/Norton 360.app/Contents/MacOS/Norton 360"),
        row(3, 0, 5, 1, "/Library/SymDaemon/nortonAgent"),
    };
    auto gs = AppGroup::build(snap, me);
    ASSERT_EQ(gs.size(), 1u);
    EXPECT_EQ(gs[0].key, "Norton");
    EXPECT_FALSE(gs[0].appPath);
    EXPECT_EQ(gs[0].info().title, "Norton antivirus");
}

// Rows e, d, c and b have CPU 2, while a has 1. So a is dropped as the least busy, and the tie at
// 2 is broken by name: b, c, d, e.
TEST(AppGroupBuild, KeepsFourBusiestChildrenAndBreaksTiesByName)
{
    std::vector<ProcSample> snap;
    const char* names[] = {"e", "d", "c", "b", "a"};
    for (int i = 0; i < 5; ++i)
        snap.push_back(row(i + 1, me, i == 4 ? 1 : 2, 1, std::string("/A.app/Contents/") + names[i]));
    auto gs = AppGroup::build(snap, me);
    ASSERT_EQ(gs.size(), 1u);
    std::vector<std::string> kids;
    for (const auto& c : gs[0].children)
        kids.push_back(c.first);
    EXPECT_EQ(kids, (std::vector<std::string>{"b", "c", "d", "e"}));
}

// mid leads with 9, alpha and zeta tie at 1 and sort by key, and odd's NaN CPU sorts last without
// upsetting the order.
TEST(AppGroupBuild, BusiestFirstThenKey)
{
    std::vector<ProcSample> snap = {
        row(1, me, 1, 1, "/bin/zeta"), row(2, me, 1, 1, "/bin/alpha"), row(3, me, 9, 1, "/bin/mid"),
        row(4, me, std::nan(""), 1, "/bin/odd")};
    auto gs = AppGroup::build(snap, me);
    std::vector<std::string> keys;
    for (const auto& g : gs)
        keys.push_back(g.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"mid", "alpha", "zeta", "odd"}));
    EXPECT_TRUE(AppGroup::build({}, me).empty());
}

// A unit cgroup's own count stands for its processes only where they all belong to one group,
// and it replaces their rows' sum, never adds to it.
TEST(AppGroupBuild, WholeScopeCountsWhatRanUnseen)
{
    // Attaches a unit cgroup to a row: its id, how many processes it holds, and its own CPU count.
    auto in = [](ProcSample s, std::uint64_t id, std::int32_t procs, double cpu) {
        s.scope = {id, procs, cpu};
        return s;
    };
    struct Case {
        const char* what;
        std::vector<ProcSample> rows;
        double make, cc; // the groups' CPU
    };
    // 1) Scope 7 holds two processes, both make, so its 60 replaces 5+10. 2) The scope says 30 but
    // its row says 50, so 50 stands. 3) The scope mixes make and cc, so each keeps its rows. 4)
    // The scope claims three processes but only two are listed, so 15 stands. 5) Two
    // single-process scopes each replace their row: 20+30 = 50.
    const Case cases[] = {
        {"the scope holds just the group",
         {in(row(1, me, 5, 0, "/usr/bin/make"), 7, 2, 60), in(row(2, me, 10, 0, "/usr/bin/make"), 7, 2, 60),
          row(3, me, 1, 0, "/usr/bin/cc")},
         60, 1},
        {"the scope's count is below the rows' sum",
         {in(row(1, me, 50, 0, "/usr/bin/make"), 7, 1, 30), row(3, me, 1, 0, "/usr/bin/cc")},
         50, 1},
        {"the scope is shared with another group",
         {in(row(1, me, 5, 0, "/usr/bin/make"), 7, 2, 60), in(row(3, me, 1, 0, "/usr/bin/cc"), 7, 2, 60)},
         5, 1},
        {"a row of the scope was not listed",
         {in(row(1, me, 5, 0, "/usr/bin/make"), 7, 3, 60), in(row(2, me, 10, 0, "/usr/bin/make"), 7, 3, 60)},
         15, -1},
        {"two whole scopes in one group",
         {in(row(1, me, 5, 0, "/usr/bin/make"), 7, 1, 20), in(row(2, me, 10, 0, "/usr/bin/make"), 8, 1, 30)},
         50, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto groups = AppGroup::build(c.rows, me);
        ASSERT_TRUE(find(groups, "make"));
        EXPECT_DOUBLE_EQ(find(groups, "make")->cpu, c.make);
        // A cc of -1 marks the cases with no cc row.
        if (c.cc >= 0) {
            ASSERT_TRUE(find(groups, "cc"));
            EXPECT_DOUBLE_EQ(find(groups, "cc")->cpu, c.cc);
        }
    }
}

// "This app" is this process: another Tarvolo window and a report run of the same user are a
// group of their own, which the user may quit like any app, and never count as this one's cost.
TEST(AppGroupBuild, OnlyThisProcessIsThisApp)
{
    const std::vector<ProcSample> rows{row(100, me, 5, 1000, "/usr/bin/tarvolo"), row(200, me, 40, 1000, "/usr/bin/tarvolo"),
                                       row(300, me, 10, 1000, "/opt/other/tarvolo"), row(400, me, 3, 1000, "/usr/bin/cc")};
    // The third argument, the identify function, is left empty; the fourth is this process's pid,
    // 100.
    auto groups = AppGroup::build(rows, me, {}, 100);
    const AppGroup* self = find(groups, "tarvolo");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->info().kind, Kind::thisApp);
    EXPECT_EQ(self->pids, (std::vector<std::int32_t>{100}));
    EXPECT_DOUBLE_EQ(self->cpu, 5);
    // The other tarvolo runs, at /usr/bin and at /opt/other, form one group under otherRunKey,
    // owned by me and of kind yourApp.
    const AppGroup* others = find(groups, std::string(AppGroup::otherRunKey));
    ASSERT_NE(others, nullptr);
    EXPECT_EQ(others->info().kind, Kind::yourApp);
    EXPECT_EQ(others->pids, (std::vector<std::int32_t>{200, 300}));
    EXPECT_EQ(others->ownPids, (std::vector<std::int32_t>{200, 300}));
    EXPECT_EQ(find(groups, "cc")->info().kind == Kind::thisApp, false);

    // A captured tree: none of its processes is us.
    auto captured = AppGroup::build(rows, me, {}, 0);
    // So no group keeps the program's own key, and all three runs, pid 100 included, fall under
    // otherRunKey.
    EXPECT_EQ(find(captured, "tarvolo"), nullptr);
    EXPECT_EQ(find(captured, std::string(AppGroup::otherRunKey))->pids.size(), 3u);
    // Without the pid every process of the program counts, as before.
    EXPECT_EQ(find(AppGroup::build(rows, me), "tarvolo")->pids.size(), 3u);
}

// The name is the last path component; a trailing slash is skipped and a bare name is returned
// whole.
TEST(ProcSample, NameIsTheLastComponent)
{
    EXPECT_EQ(row(1, 1, 0, 0, "/Applications/My App.app/Contents/MacOS/My App").name(), "My App");
    EXPECT_EQ(row(1, 1, 0, 0, "kernel_task").name(), "kernel_task");
    EXPECT_EQ(row(1, 1, 0, 0, "/usr/bin/").name(), "bin");
}

} // namespace
} // namespace tarvolo
