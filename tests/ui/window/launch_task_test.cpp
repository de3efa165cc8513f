/*
 * Checks the launch sequence of LaunchTask with hooks that only append words to a log, so each
 * test reads which actions ran and in what order. The groups flag answers groupsReady, letting a
 * test keep the task polling until groups appear. Delayed steps run only when a test calls
 * runDelayed on the manual queue with a span in seconds. The last two tests read LaunchSettings
 * from memory settings and pick which app group to expand.
 */
#include "ui/window/launch_task.h"

#include "support/widgets_app.h"

#include <gtest/gtest.h>

using namespace tarvolo;

namespace {

struct Rig {
    // The hooks capture this, so the rig must outlive the task; task is declared last and is
    // therefore destroyed before the queue and the log.
    explicit Rig(LaunchSettings s)
    {
        test::widgetsApp();
        LaunchTask::Hooks h;
        h.groupsReady = [this] { return groups; };
        h.expandBusiest = [this] { log.push_back("expand"); };
        h.runBenchmark = [this] { log.push_back("benchmark"); };
        h.openRelief = [this] { log.push_back("relief"); };
        h.scrollTo = [this](const std::string& id) { log.push_back("scroll " + id); };
        task = std::make_unique<LaunchTask>(std::move(s), std::move(h), work);
    }
    bool groups = false;
    std::vector<std::string> log;
    ManualWorkQueue work;
    std::unique_ptr<LaunchTask> task;
};

} // namespace

TEST(LaunchTask, WithoutStartAtScrollsToTheHeaderOnce)
{
    // With no startAt, start scrolls to "top" at once; once groups are ready the busiest is
    // expanded and nothing more follows.
    Rig r({});
    r.task->start();
    EXPECT_EQ(r.log, (std::vector<std::string>{"scroll top"}));
    r.groups = true;
    r.work.runDelayed(0.3);
    r.work.runDelayed(4.0);
    EXPECT_EQ(r.log, (std::vector<std::string>{"scroll top", "expand"}));
    EXPECT_TRUE(r.task->finished());
}

TEST(LaunchTask, StartAtAppsWaitsForGroupsThenScrollsFourAndAHalfSecondsLater)
{
    LaunchSettings s;
    s.startAt = "apps";
    Rig r(s);
    r.task->start();
    EXPECT_TRUE(r.log.empty()); // no scroll to the header
    r.work.runDelayed(0.3);     // still no groups: polls again
    r.work.runDelayed(0.3);
    EXPECT_TRUE(r.log.empty());
    r.groups = true;
    r.work.runDelayed(0.3);
    // After 3.5 s more nothing has run; 0.5 s later comes the expand, and 0.5 s after that the
    // scroll to apps.
    r.work.runDelayed(3.5);
    EXPECT_TRUE(r.log.empty());
    r.work.runDelayed(0.5);
    EXPECT_EQ(r.log, (std::vector<std::string>{"expand"}));
    r.work.runDelayed(0.5);
    EXPECT_EQ(r.log, (std::vector<std::string>{"expand", "scroll apps"}));
}

TEST(LaunchTask, FlagsStartTheBenchmarkAndOpenTheSheet)
{
    LaunchSettings s;
    s.runBenchmark = true;
    s.showRelief = true;
    Rig r(s);
    r.groups = true;
    r.task->start();
    r.work.runDelayed(4.0);
    EXPECT_EQ(r.log, (std::vector<std::string>{"scroll top", "expand", "benchmark", "relief"}));
}

TEST(LaunchTask, GoneTaskGetsNoLateCalls)
{
    Rig r({});
    r.groups = true;
    r.task->start();
    // The task is destroyed before its delayed work runs; later queue runs must not reach any
    // hook.
    r.task.reset();
    r.work.runDelayed(10);
    EXPECT_EQ(r.log, (std::vector<std::string>{"scroll top"}));
}

TEST(LaunchSettings, ReadsTheThreeKeysAndIgnoresBadFlags)
{
    MemorySettings m;
    EXPECT_FALSE(LaunchSettings::read(m).startAt);
    // Only "true" sets a flag, so "maybe" leaves showRelief false.
    m.values = {{"startAt", "score"}, {"runBenchmark", "true"}, {"showRelief", "maybe"}};
    auto s = LaunchSettings::read(m);
    EXPECT_EQ(s.startAt, "score");
    EXPECT_TRUE(s.runBenchmark);
    EXPECT_FALSE(s.showRelief);
}

TEST(LaunchTask, ExpandsTheBusiestOtherAppFromHalfACore)
{
    auto group = [](std::string key, double cpu) {
        AppGroup g;
        g.key = std::move(key);
        g.firstPath = "/usr/bin/" + g.key;
        g.cpu = cpu;
        return g;
    };
    // Firefox at 50 is picked over make at 90, while at 49.9 no group is picked at all.
    EXPECT_EQ(LaunchTask::groupToExpand({group("firefox", 50), group("make", 90)}), "firefox");
    EXPECT_EQ(LaunchTask::groupToExpand({group("firefox", 49.9), group("make", 90)}), std::nullopt);
    EXPECT_EQ(LaunchTask::groupToExpand({}), std::nullopt);
    auto self = group("tarvolo", 300);
    // Checked only when the group is classed as this app: then make at 80 is chosen, not the 300
    // of the app itself.
    if (self.info().kind == Kind::thisApp) {
        EXPECT_EQ(LaunchTask::groupToExpand({self, group("make", 80)}), "make");
    }
}
