#include "monitor/monitor.h"
#include "diagnosis/relief.h"

#include "support/monitor_rig.h"

#include <gtest/gtest.h>

using namespace tarvolo;

namespace {

// A monitor on a steady scripted load, a fake clock and hand-run delayed work.
struct ReliefRig : test::MonitorRig {
    explicit ReliefRig(std::map<std::string, std::string> settings = {}, bool timer = false)
    {
        Options o;
        o.perf = 4;
        o.settings = std::move(settings);
        o.timer = timer;
        build(std::move(o));
    }
    void load(double x) { probes->steady.assign(4, x); }
    // One tick `seconds` after the previous one.
    void tick(double seconds = 1)
    {
        clock->advance(seconds);
        monitor->update();
        work->runAll(); // process refreshes finish at once
    }
};

RunningApp runningApp(std::string id, std::string name)
{
    RunningApp a;
    a.bundleId = std::move(id);
    a.localizedName = std::move(name);
    a.bundlePath = "/usr/share/applications/" + a.bundleId + ".desktop";
    return a;
}

ReliefItem appItem(const RunningApp& a, bool selected)
{
    ReliefItem i;
    i.id = a.bundleId;
    i.name = a.localizedName;
    i.kind = ReliefItem::Kind::idleApp;
    i.selected = selected;
    i.app = a;
    return i;
}

ReliefItem serviceItem(std::string key, bool selected)
{
    ReliefItem i;
    i.id = "svc:" + key;
    i.name = key;
    i.kind = ReliefItem::Kind::service;
    i.selected = selected;
    AppGroup g;
    g.key = key;
    g.firstPath = "/usr/libexec/" + key;
    g.execNames = {key};
    g.pids = {4242};
    i.group = g;
    return i;
}

} // namespace

TEST(HeavyLoad, OpensAtTheFirstTickFortyFiveSecondsIntoTheStretch)
{
    test::qtApp();
    ReliefRig r;
    r.load(0.7);
    r.tick();
    const Time start = r.clock->now();
    EXPECT_EQ(r.s().heavySince, start);
    while (r.clock->now() - start < 44) {
        r.tick();
        ASSERT_FALSE(r.s().showRelief) << r.clock->now() - start;
    }
    r.tick(); // 45 s
    EXPECT_TRUE(r.s().showRelief);
    EXPECT_EQ(r.s().lastAsk, start + 45);
    EXPECT_EQ(r.s().heavySince, start); // the stretch keeps running
    EXPECT_EQ(r.windows->attentionRequests, 0);
    EXPECT_EQ(r.s().lastProcRefresh, r.clock->now());
}

TEST(HeavyLoad, AnyCalmTickRestartsTheCount)
{
    test::qtApp();
    ReliefRig r;
    r.load(0.7);
    r.tick();
    for (int i = 0; i < 30; ++i)
        r.tick();
    r.load(0.59);
    r.tick();
    EXPECT_FALSE(r.s().heavySince.has_value());
    r.load(0.6);
    r.tick();
    const Time start = r.clock->now();
    for (int i = 0; i < 44; ++i)
        r.tick();
    EXPECT_FALSE(r.s().showRelief);
    r.tick();
    EXPECT_TRUE(r.s().showRelief);
    EXPECT_EQ(r.s().lastAsk, start + 45);
}

TEST(HeavyLoad, WaitsOutTheCooldownAndIgnoresAnOpenSheet)
{
    test::qtApp();
    ReliefRig r;
    r.load(0.9);
    for (int i = 0; i <= 45; ++i)
        r.tick();
    ASSERT_TRUE(r.s().showRelief);
    const Time asked = r.s().lastAsk;

    // Open for ten minutes of heavy load: nothing changes.
    for (int i = 0; i < 600; ++i)
        r.tick();
    EXPECT_EQ(r.s().lastAsk, asked);

    r.monitor->setShowRelief(false);
    r.monitor->openRelief(); // by hand: the cooldown is not touched
    EXPECT_EQ(r.s().lastAsk, asked);
    r.monitor->setShowRelief(false);

    while (r.clock->now() - asked < 899) {
        r.tick();
        ASSERT_FALSE(r.s().showRelief) << r.clock->now() - asked;
    }
    r.tick();
    EXPECT_TRUE(r.s().showRelief);
    EXPECT_EQ(r.s().lastAsk, asked + 900);
}

TEST(HeavyLoad, HiddenWindowStillAsksAndDrawsTheEye)
{
    test::qtApp();
    ReliefRig r;
    r.windows->visible = false;
    r.load(0.8);
    for (int i = 0; i <= 44; ++i)
        r.tick();
    EXPECT_FALSE(r.s().showRelief);
    EXPECT_EQ(r.windows->attentionRequests, 0);
    r.tick();
    EXPECT_TRUE(r.s().showRelief);
    EXPECT_EQ(r.windows->attentionRequests, 1);
    EXPECT_TRUE(r.s().total.empty()); // still paused
}

// Hidden, the timer sleeps long (the tracker reads the load averaged over the span), wakes when a
// prompt falls due, keeps the stress countdown's pace, and returns to the refresh once shown.
TEST(HeavyLoad, AHiddenWindowSleepsLongYetAsksOnTime)
{
    test::qtApp();
    ReliefRig r({}, true);
    auto period = [&] { return r.monitor->timer()->interval() / 1000.0; };
    r.windows->visible = false;
    r.load(0.1);
    r.tick(2);
    EXPECT_EQ(period(), 30);

    r.load(0.8); // heavy from the start of the next span
    const Time start = r.clock->now();
    r.tick(period());
    EXPECT_EQ(r.s().heavySince, start + 2); // where the first 2 s tick would have seen it
    EXPECT_FALSE(r.s().showRelief);
    EXPECT_EQ(period(), 17); // due 45 s after that first tick
    r.tick(period());
    EXPECT_TRUE(r.s().showRelief);
    EXPECT_EQ(r.s().lastAsk, start + 47);
    EXPECT_EQ(r.windows->attentionRequests, 1);
    EXPECT_EQ(period(), 30);

    r.monitor->startStress(false);
    EXPECT_EQ(period(), 2);
    r.tick(period());
    EXPECT_EQ(period(), 2);
    r.monitor->stopStress();

    // Shown again: the monitor catches up at once instead of at the end of its sleep.
    r.windows->visible = true;
    ASSERT_TRUE(r.windows->shown);
    r.windows->shown();
    EXPECT_TRUE(r.s().paused);
    QCoreApplication::processEvents();
    EXPECT_FALSE(r.s().paused);
    EXPECT_EQ(period(), 2);
}

TEST(HeavyLoad, AutoAskOffKeepsCountingButNeverOpens)
{
    test::qtApp();
    ReliefRig r(std::map<std::string, std::string>{{"autoAsk", "false"}});
    EXPECT_FALSE(r.monitor->autoAsk());
    r.load(0.95);
    r.tick();
    const Time start = r.clock->now();
    for (int i = 0; i < 1000; ++i)
        r.tick();
    EXPECT_FALSE(r.s().showRelief);
    EXPECT_EQ(r.s().heavySince, start);
    r.monitor->setAutoAsk(true);
    r.tick();
    EXPECT_TRUE(r.s().showRelief); // the stretch was long enough already
}

TEST(HeavyLoad, StressLoadNeverPromptsAndItsTimeDoesNotCount)
{
    test::qtApp();
    ReliefRig r;
    r.load(0.9);
    r.tick();
    r.monitor->startStress(false); // one background thread for 20 s of ticks
    for (int i = 0; i < 100; ++i) {
        r.tick();
        if (!r.s().stressMode)
            break;
        ASSERT_FALSE(r.s().heavySince.has_value());
    }
    ASSERT_FALSE(r.s().stressMode.has_value());
    r.monitor->stopStress();
    // The tick that ended the countdown is the first one that counts.
    const Time start = r.clock->now();
    EXPECT_EQ(r.s().heavySince, start);
    for (int i = 0; i < 44; ++i)
        r.tick();
    EXPECT_FALSE(r.s().showRelief);
    r.tick();
    EXPECT_TRUE(r.s().showRelief);
}

TEST(HeavyLoad, UnreadableSamplesLeaveTheStretchAlone)
{
    test::qtApp();
    ReliefRig r;
    r.load(0.7);
    r.tick();
    const auto since = r.s().heavySince;
    r.probes->queue.push_back({});
    r.tick();
    EXPECT_EQ(r.s().heavySince, since);
}

TEST(Relief, AutoAskIsStoredOnEveryChange)
{
    test::qtApp();
    ReliefRig r;
    r.monitor->setAutoAsk(false);
    EXPECT_EQ(r.store->values["autoAsk"], "false");
    EXPECT_FALSE(r.s().autoAsk);
    r.monitor->setAutoAsk(true);
    EXPECT_EQ(r.store->values["autoAsk"], "true");
    EXPECT_EQ(readFlag(*r.store, "autoAsk"), true);
}

TEST(Relief, OpenReliefClearsTheLastOutcome)
{
    test::qtApp();
    ReliefRig r;
    r.work->runAll();
    const Time before = r.s().lastProcRefresh;
    r.clock->advance(10);
    r.monitor->openRelief();
    EXPECT_TRUE(r.s().showRelief);
    EXPECT_FALSE(r.s().reliefResult.has_value());
    EXPECT_GT(r.s().lastProcRefresh, before);
}

TEST(Relief, ProgressThenOutcomeTenSecondsLater)
{
    test::qtApp();
    ReliefRig r;
    r.load(0.9);
    r.tick();
    RunningApp writer = runningApp("org.example.Writer", "Writer"), mail = runningApp("org.example.Mail", "Mail");
    RunningApp skipped = runningApp("org.example.Keep", "Keep");
    r.monitor->applyRelief({serviceItem("trustd", true), appItem(writer, true), appItem(mail, true),
                            appItem(skipped, false), serviceItem("swcd", false)});
    EXPECT_EQ(r.s().reliefResult, "Closing 2 apps and restarting 1 service\u2026 measuring the result.");
    EXPECT_EQ(r.apps->terminated, (std::vector<std::string>{"org.example.Writer", "org.example.Mail"}));
    EXPECT_TRUE(r.apps->forced.empty()); // never forced
    ASSERT_EQ(r.actions->restarts.size(), 1u);
    EXPECT_EQ(r.actions->restarts[0].names, std::vector<std::string>{"trustd"});

    // Writer quits, Mail sits on a save dialog; the load drops meanwhile.
    r.apps->gone = {"org.example.Writer"};
    r.load(0.4);
    r.tick(9.5);
    r.work->runDelayed(9.5);
    EXPECT_EQ(r.s().reliefResult, "Closing 2 apps and restarting 1 service\u2026 measuring the result.");
    r.work->runDelayed(10);
    EXPECT_EQ(r.s().reliefResult,
              "Done. CPU went from 90% to 40%. Still open, probably waiting for you to save: Mail.");
}

TEST(Relief, ProgressCountsAndOutcomes)
{
    struct Case {
        std::vector<std::pair<std::string, bool>> apps; // name, quits
        int services;
        std::string progress;
        std::string outcome;
    };
    // The load stays at 70%: no success is claimed.
    const std::string still = "CPU is still at 70%: other programs are keeping it busy.";
    const Case cases[] = {
        {{}, 0, "Closing 0 apps\u2026 measuring the result.", still},
        {{{"Writer", true}}, 0, "Closing 1 app\u2026 measuring the result.", still},
        {{{"Writer", false}}, 2, "Closing 1 app and restarting 2 services\u2026 measuring the result.",
         still + " Still open, probably waiting for you to save: Writer."},
        {{{"Writer", false}, {"", false}, {"Mail", false}}, 0, "Closing 3 apps\u2026 measuring the result.",
         still + " Still open, probably waiting for you to save: Writer, Mail."},
    };
    for (const Case& c : cases) {
        test::qtApp();
        ReliefRig r;
        r.load(0.7);
        r.tick();
        std::vector<ReliefItem> items;
        int n = 0;
        for (const auto& [name, quits] : c.apps) {
            RunningApp a = runningApp("org.example.App" + std::to_string(n++), name);
            items.push_back(appItem(a, true));
            if (quits)
                r.apps->gone.push_back(a.bundleId);
        }
        for (int i = 0; i < c.services; ++i)
            items.push_back(serviceItem("svc" + std::to_string(i), true));
        r.monitor->applyRelief(items);
        EXPECT_EQ(r.s().reliefResult, c.progress);
        r.work->runDelayed(10);
        EXPECT_EQ(r.s().reliefResult, c.outcome);
        EXPECT_EQ(r.actions->restarts.size(), c.services > 0 ? 1u : 0u);
    }
}

// Only a load that fell is told as a success; one that rose, or stayed within the same percent,
// is told as it is.
TEST(Relief, OnlyALoadThatFellIsASuccess)
{
    struct Case {
        double before, after;
        std::string outcome;
    };
    const Case cases[] = {
        {0.67, 0.77, "CPU is still at 77%: other programs are keeping it busy."},
        {0.67, 0.672, "CPU is still at 67%: other programs are keeping it busy."},
        {0.672, 0.67, "CPU is still at 67%: other programs are keeping it busy."},
        {0.67, 0.30, "Done. CPU went from 67% to 30%."},
    };
    for (const Case& c : cases) {
        test::qtApp();
        ReliefRig r;
        r.load(c.before);
        r.tick();
        r.monitor->applyRelief({appItem(runningApp("org.example.Writer", "Writer"), true)});
        r.apps->gone = {"org.example.Writer"};
        r.load(c.after);
        r.tick(5);
        r.work->runDelayed(10);
        EXPECT_EQ(r.s().reliefResult, c.outcome) << c.before << " to " << c.after;
    }
}

// An outcome belongs to the closing it measures: a sheet opened later, by hand or by the heavy-load
// prompt, shows none, neither one already held nor one that arrives after the opening.
TEST(Relief, AnOutcomeNeverReachesASheetOpenedLater)
{
    test::qtApp();
    ReliefRig r;
    r.load(0.9);
    r.tick();
    r.monitor->openRelief();
    r.monitor->applyRelief({appItem(runningApp("org.example.Writer", "Writer"), true)});
    r.apps->gone = {"org.example.Writer"};
    r.load(0.4);
    r.tick();
    r.work->runDelayed(10);
    ASSERT_EQ(r.s().reliefResult, "Done. CPU went from 90% to 40%.");
    r.monitor->setShowRelief(false);

    // Ten minutes of heavy load later the prompt opens the sheet: the old outcome is gone.
    r.load(0.9);
    for (int i = 0; i < 60; ++i)
        r.tick(10);
    ASSERT_TRUE(r.s().showRelief);
    EXPECT_FALSE(r.s().reliefResult.has_value());

    // A closing whose sheet was dismissed before its outcome: a sheet opened meanwhile gets nothing.
    r.monitor->applyRelief({appItem(runningApp("org.example.Mail", "Mail"), true)});
    r.monitor->setShowRelief(false);
    r.monitor->openRelief();
    r.work->runDelayed(10);
    EXPECT_FALSE(r.s().reliefResult.has_value());

    // Two closings from one sheet: the second's progress is not overwritten by the first's outcome.
    r.monitor->applyRelief({appItem(runningApp("org.example.A", "A"), true)});
    r.clock->advance(5);
    r.work->runDelayed(5);
    r.monitor->applyRelief({appItem(runningApp("org.example.B", "B"), true)});
    r.clock->advance(5);
    r.work->runDelayed(5); // the first closing's outcome is due
    EXPECT_EQ(r.s().reliefResult, "Closing 1 app\u2026 measuring the result.");
    r.work->runDelayed(5);
    EXPECT_NE(r.s().reliefResult->find("CPU"), std::string::npos);
}

TEST(Relief, OutcomeIsDroppedWithTheMonitor)
{
    test::qtApp();
    ReliefRig r;
    r.monitor->applyRelief({});
    r.monitor.reset();
    EXPECT_EQ(r.work->runDelayed(10), 0);
}

TEST(Relief, CandidatesComeFromTheRunningAppsAndTheGroups)
{
    test::qtApp();
    ReliefRig r;
    r.apps->apps = {runningApp("org.example.Writer", "Writer"), runningApp(std::string(Relief::ownId), "Tarvolo")};
    ProcSample s;
    s.pid = 77;
    s.uid = 1000;
    s.cpu = 35;
    s.path = "/usr/libexec/trustd";
    r.procs->push({s});
    r.work->runAll();
    auto items = r.monitor->reliefCandidates();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, "svc:trustd");
    EXPECT_EQ(items[1].id, "org.example.Writer");
}
