/*
 * Tests the monitor's construction rules, its starting state and stored settings, what each tick
 * records, the pausing while the window is hidden, the stats reset and how the refresh interval
 * paces the process snapshot. Each test builds a Rig over fakes, moves the fake clock, feeds
 * per-core loads through tick or tickAfter and reads the resulting state. The Rig runs pending
 * work right after building, so the snapshot queued at construction has finished before a test
 * starts.
 */
#include "engine/level.h"
#include "monitor/monitor.h"

#include "support/monitor_rig.h"

#include <gtest/gtest.h>

using namespace tarvolo;

namespace {

struct Rig : test::MonitorRig {
    // The braces fill Options by position, so eff, perf, settings and timer must stay in the order
    // of its fields.
    explicit Rig(int eff = 0, int perf = 0, std::map<std::string, std::string> settings = {}, bool timer = false)
    {
        build({eff, perf, std::move(settings), timer});
        work->runAll(); // finishes the process snapshot that construction starts
    }
};

} // namespace

// Every dependency comes from the program's composition root (or a test's fakes); the monitor
// builds none of its own, so a missing one is a wiring fault that shows at once.
TEST(Monitor, AMissingDependencyIsAWiringFault)
{
    test::qtApp();
    // Builds a complete dependency set with no running timer. Each case below starts from a fresh
    // copy of it and removes exactly one member.
    auto full = [] {
        Monitor::Deps d;
        d.probes = std::make_unique<test::FakeProbes>(0, 4);
        d.settings = std::make_shared<MemorySettings>();
        d.clock = std::make_shared<FakeClock>();
        d.work = std::make_shared<ManualWorkQueue>();
        d.windows = std::make_shared<FakeWindows>();
        d.startTimer = false;
        d.procs = std::make_shared<FakeProcessSource>();
        d.actions = std::make_shared<RecordingActions>();
        d.uid = 1000;
        d.apps = std::make_shared<FakeRunningApps>();
        return d;
    };
    // Each name must match the wording of the exception, because the check compares it with
    // "Monitor needs " plus the name.
    const std::vector<std::pair<std::string, std::function<void(Monitor::Deps&)>>> drops = {
        {"probes", [](Monitor::Deps& d) { d.probes.reset(); }},
        {"settings", [](Monitor::Deps& d) { d.settings.reset(); }},
        {"clock", [](Monitor::Deps& d) { d.clock.reset(); }},
        {"work", [](Monitor::Deps& d) { d.work.reset(); }},
        {"windows", [](Monitor::Deps& d) { d.windows.reset(); }},
        {"procs", [](Monitor::Deps& d) { d.procs.reset(); }},
        {"actions", [](Monitor::Deps& d) { d.actions.reset(); }},
        {"uid", [](Monitor::Deps& d) { d.uid.reset(); }},
        {"apps", [](Monitor::Deps& d) { d.apps.reset(); }},
    };
    for (const auto& [name, drop] : drops) {
        Monitor::Deps d = full();
        drop(d);
        // Construction must throw invalid_argument. Reaching ADD_FAILURE means the monitor
        // accepted a set with a member missing.
        try {
            Monitor m(std::move(d));
            ADD_FAILURE() << "built without " << name;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), "Monitor needs " + name);
        }
    }
    // The queue is kept outside the moved Deps so its jobs are still reachable once the monitor
    // owns the set.
    auto work = std::make_shared<ManualWorkQueue>();
    Monitor::Deps d = full();
    d.work = work;
    Monitor ok(std::move(d)); // an identity lookup is optional: groups then go by executable
    // Discards the snapshot that construction queued instead of leaving it pending.
    work->jobs.clear();
}

TEST(Monitor, StartsWithTheInitialValues)
{
    // Four efficiency and four performance cores in the fake probes.
    Rig r(4, 4);
    const auto& s = r.s();
    EXPECT_EQ(s.eCount, 4);
    EXPECT_EQ(s.pCount, 4);
    EXPECT_TRUE(s.cores.empty() && s.total.empty());
    // low starts at 1.0, so the first sample below it becomes the minimum.
    EXPECT_EQ(s.low, 1.0);
    EXPECT_EQ(s.mem, (std::pair<double, double>{0, 1}));
    EXPECT_EQ(r.monitor->now(), 0);
    EXPECT_EQ(r.monitor->avg(), 0);
    EXPECT_EQ(s.interval, 2);
    EXPECT_TRUE(s.autoAsk);
    // Construction itself takes one sample before any tick.
    EXPECT_EQ(r.probes->samplesTaken, 1); // primed at construction
    EXPECT_EQ(s.lastProcRefresh, r.clock->now()); // first snapshot started
}

TEST(Monitor, SettingsReadAtConstruction)
{
    struct Case {
        std::map<std::string, std::string> stored;
        double interval;
        bool autoAsk;
    };
    // Only a positive number is accepted as a refresh value: "1.0" parses to 1, while "fast", 0
    // and -3 fall back to 2. An autoAsk value of "false" or "0" turns it off, and "maybe" leaves
    // it on.
    const Case cases[] = {
        {{{"refresh", "5"}, {"autoAsk", "false"}}, 5, false},
        {{{"refresh", "1.0"}, {"autoAsk", "0"}}, 1, false},
        {{{"refresh", "fast"}, {"autoAsk", "maybe"}}, 2, true},
        {{{"refresh", "0"}}, 2, true},   // would spin the timer
        {{{"refresh", "-3"}}, 2, true},
        {{}, 2, true},
    };
    for (const auto& c : cases) {
        Rig r(0, 0, c.stored);
        EXPECT_EQ(r.s().interval, c.interval);
        EXPECT_EQ(r.s().autoAsk, c.autoAsk);
    }
}

TEST(Monitor, VisibleTickRecordsEverything)
{
    Rig r;
    r.probes->thermalState = Thermal::serious;
    r.probes->pressureNow = {12.5, 0, std::nullopt};
    r.tickAfter(2, {0.2, 0.4, 0.6, 0.8});
    const auto& s = r.s();
    EXPECT_EQ(s.cores, (std::vector<double>{0.2, 0.4, 0.6, 0.8}));
    ASSERT_EQ(s.total.size(), 1u);
    EXPECT_DOUBLE_EQ(s.total[0], 0.5);
    // The average of 0.2, 0.4, 0.6 and 0.8 is 0.5. With both counts at zero, the whole average
    // goes to the performance history.
    EXPECT_DOUBLE_EQ(s.pHist[0], 0.5); // no clusters: every core is a performance core
    EXPECT_EQ(s.eHist[0], 0.0);
    EXPECT_DOUBLE_EQ(s.peak, 0.5);
    EXPECT_DOUBLE_EQ(s.low, 0.5);
    EXPECT_EQ(s.samples, 1);
    // Index 2 is the level of 0.5, and it gets the full 2 s that the tick spans.
    EXPECT_EQ(s.levelSeconds, (std::array<double, 5>{0, 0, 2, 0, 0}));
    EXPECT_EQ(s.mem, r.probes->mem);
    EXPECT_EQ(s.load, r.probes->load);
    EXPECT_EQ(s.thermal, Thermal::serious);
    EXPECT_EQ(s.pressure, r.probes->pressureNow);
    EXPECT_EQ(s.tick, 1);
    EXPECT_DOUBLE_EQ(r.monitor->now(), 0.5);
    EXPECT_DOUBLE_EQ(r.monitor->avg(), 0.5);
}

TEST(Monitor, ClustersFeedTheirHistories)
{
    Rig r(4, 4);
    // Cores 0 to 3 form the efficiency range and cores 4 to 7 the performance range, so each
    // history gets its own cluster's mean.
    r.tick({0.1, 0.1, 0.1, 0.1, 0.9, 0.9, 0.9, 0.9});
    EXPECT_DOUBLE_EQ(r.s().eHist.back(), 0.1);
    EXPECT_DOUBLE_EQ(r.s().pHist.back(), 0.9);
    EXPECT_EQ(r.monitor->eRange().end, 4);
    EXPECT_EQ(r.monitor->pRange().begin, 4);
    // Fewer cores than eCount: the efficiency range is cut to what exists.
    r.tick({0.5, 0.5});
    EXPECT_EQ(r.monitor->eRange().size(), 2);
    EXPECT_TRUE(r.monitor->pRange().empty());
    // An empty performance range records 0 rather than leaving its history untouched.
    EXPECT_EQ(r.s().pHist.back(), 0.0);
}

TEST(Monitor, HistoriesKeepTheNewest120)
{
    Rig r;
    // After 125 ticks, the five oldest values (0 to 4) have been pushed out.
    for (int i = 0; i < 125; ++i)
        r.tick({i / 1000.0});
    ASSERT_EQ(r.s().total.size(), 120u);
    EXPECT_DOUBLE_EQ(r.s().total.front(), 5 / 1000.0);
    EXPECT_DOUBLE_EQ(r.s().total.back(), 124 / 1000.0);
    EXPECT_EQ(r.s().pHist.size(), 120u);
    EXPECT_EQ(r.s().eHist.size(), 120u);
}

TEST(Monitor, LevelSecondsCountTheTimeEachSampleSpansAtItsLevel)
{
    Rig r;
    r.monitor->setInterval(5);
    // A value on a boundary counts at the higher level: 0.1 lands at index 1.
    r.tickAfter(5, {0.1}); // exactly 0.1 is light
    EXPECT_EQ(r.s().levelSeconds, (std::array<double, 5>{0, 5, 0, 0, 0}));
    r.monitor->setInterval(1);
    r.tickAfter(1, {0.85}); // exactly 0.85 is maxed
    EXPECT_EQ(r.s().levelSeconds, (std::array<double, 5>{0, 5, 0, 0, 1}));

    // A quarter-second interval adds quarters, and a late tick adds the time it really spans.
    r.monitor->setInterval(0.25);
    for (int i = 0; i < 4; ++i)
        r.tickAfter(0.25, {0.05});
    r.tickAfter(0.4, {0.05});
    // Four quarter-second ticks plus the late 0.4 s tick add 1.0 + 0.4 = 1.4 s at level 0.
    EXPECT_NEAR(r.s().levelSeconds[0], 1.4, 1e-9);

    // A failed read spans nothing; the next good sample covers the time since the last good one.
    r.tickAfter(3, {});
    // The failed 3 s tick plus this 1 s tick add 4 s at level 2.
    r.tickAfter(1, {0.5});
    EXPECT_NEAR(r.s().levelSeconds[2], 4, 1e-9);

    // Hidden ticks and the re-basing tick count nowhere: the next visible one spans one tick.
    r.windows->visible = false;
    // The 60 s hidden tick adds nothing, and neither does the first tick after showing the window.
    // Only the last tick adds 1 s, which brings the total to 5.
    r.tickAfter(60, {0.5});
    r.windows->visible = true;
    r.tickAfter(1, {0.5});
    r.tickAfter(1, {0.5});
    EXPECT_NEAR(r.s().levelSeconds[2], 5, 1e-9);
}

TEST(Monitor, EmptySampleChangesNothing)
{
    Rig r;
    r.tick({0.3});
    auto before = r.s().total;
    r.tick({});
    EXPECT_EQ(r.s().total, before);
    // The tick count stays at 1, so an empty read does not count as a tick.
    EXPECT_EQ(r.s().tick, 1);
}

TEST(Monitor, HiddenTicksPauseAndTheFirstVisibleOneOnlyRebases)
{
    Rig r;
    r.tick({0.3});
    r.windows->visible = false;
    int taken = r.probes->samplesTaken;
    r.tick({0.9});
    r.tick({0.9});
    EXPECT_TRUE(r.s().paused);
    EXPECT_EQ(r.s().total.size(), 1u);
    // Samples are still taken while the window is hidden; only the histories stop growing.
    EXPECT_EQ(r.probes->samplesTaken, taken + 2); // still sampled for the heavy-load tracker

    r.windows->visible = true;
    r.tick({0.9}); // re-base only
    EXPECT_FALSE(r.s().paused);
    EXPECT_EQ(r.s().total.size(), 1u);
    r.tick({0.7});
    EXPECT_EQ(r.s().total.size(), 2u);
    EXPECT_DOUBLE_EQ(r.s().total.back(), 0.7);
}

TEST(Monitor, ResetStatsKeepsHistories)
{
    Rig r;
    r.tick({0.4});
    r.tick({0.6});
    // Clears the peak, low, sample count and level times, but leaves the histories and the latest
    // per-core values in place.
    r.monitor->resetStats();
    const auto& s = r.s();
    EXPECT_EQ(s.total.size(), 2u);
    EXPECT_EQ(s.cores, (std::vector<double>{0.6}));
    EXPECT_EQ(s.peak, 0);
    EXPECT_EQ(s.low, 1.0);
    EXPECT_EQ(s.samples, 0);
    EXPECT_EQ(r.monitor->avg(), 0);
    EXPECT_EQ(s.levelSeconds, (std::array<double, 5>{}));
}

TEST(Monitor, IntervalIsStoredAndPacesTheProcessSnapshot)
{
    tarvolo::test::qtApp();
    // The timer flag needs the Qt application created first; without it, timer() would have
    // nothing to return.
    Rig r(0, 0, {}, true);
    Time started = r.s().lastProcRefresh;
    r.monitor->setInterval(5);
    EXPECT_EQ(r.store->values.at("refresh"), "5");
    ASSERT_NE(r.monitor->timer(), nullptr);
    EXPECT_EQ(r.monitor->timer()->interval(), 5000);

    // 4.9 s is short of the 5 s interval, so no new snapshot starts. The next 0.1 s reaches it
    // exactly.
    r.clock->advance(4.9);
    r.tick({0.1});
    EXPECT_EQ(r.s().lastProcRefresh, started);
    r.clock->advance(0.1);
    r.tick({0.1});
    EXPECT_EQ(r.s().lastProcRefresh, r.clock->now());
}

TEST(Monitor, ProcessSnapshotAtLeastEveryThreeSecondsAtShortIntervals)
{
    Rig r;
    // At a 1 s interval, the snapshot does not follow every tick. No refresh happens at 2 s, and
    // one starts at 3 s.
    r.monitor->setInterval(1);
    Time started = r.s().lastProcRefresh;
    r.clock->advance(2);
    r.tick({0.1});
    EXPECT_EQ(r.s().lastProcRefresh, started);
    r.clock->advance(1);
    r.tick({0.1});
    EXPECT_EQ(r.s().lastProcRefresh, r.clock->now());
}
