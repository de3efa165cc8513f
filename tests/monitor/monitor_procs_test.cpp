/*
 * Drives the Monitor's process list and process actions through ProcRig. The fake procs source
 * hands out queued rows, and the fake work queue runs jobs and delayed refreshes only when told.
 * The fake actions record every quit, throttle and restart request. Construction starts one
 * refresh whose result runAll publishes; groups are named from each executable path, ranked by CPU
 * and marked hot when busy. Actions refresh the list after a delay, a second restart is refused
 * while one waits, none are sent in read-only mode, and a destroyed monitor receives nothing.
 */
#include "monitor/monitor.h"

#include "support/monitor_rig.h"

#include <gtest/gtest.h>

#include <QPointer>

using namespace tarvolo;

namespace {

// The uid the monitor is given as the user's own; rows owned by 0 count as another user's.
constexpr std::uint32_t me = 1000;

ProcSample row(std::int32_t pid, double cpu, std::string path, std::uint32_t uid = me)
{
    ProcSample s;
    s.pid = pid;
    s.uid = uid;
    s.cpu = cpu;
    s.rssKB = 100;
    s.path = std::move(path);
    // start is derived from pid so each process has a distinct value; for example, pid 30 gives
    // 5030, which the throttle test checks.
    s.start = 5000 + static_cast<std::uint64_t>(pid);
    return s;
}

// A monitor whose process list, actions, clock and background work the test drives.
struct ProcRig : test::MonitorRig {
    explicit ProcRig(bool readOnly = false)
    {
        Options o;
        o.uid = me;
        o.readOnly = readOnly;
        build(std::move(o));
    }
    // Runs the refresh that construction (or an action) started, publishing `rows`.
    void publish(std::vector<ProcSample> rows)
    {
        procs->push(std::move(rows));
        work->runAll();
    }
    // Throws rather than returning null, so a missing group fails the test at once.
    const AppGroup& group(const std::string& key)
    {
        for (const auto& g : s().groups)
            if (g.key == key)
                return g;
        throw std::runtime_error("no group " + key);
    }
};

TEST(MonitorProcs, ConstructionStartsOneRefreshAndASecondCallIsDropped)
{
    ProcRig r;
    // Construction has already marked a refresh busy at the current clock time and queued one job;
    // the extra refreshProcs call adds none.
    EXPECT_TRUE(r.s().procBusy);
    EXPECT_DOUBLE_EQ(r.s().lastProcRefresh, r.clock->t);
    r.monitor->refreshProcs();
    EXPECT_EQ(r.work->jobs.size(), 1u);
    // Swap is read from the probes during the refresh, so a value set before publish shows up in
    // the result.
    r.probes->swap = 2e9;
    int published = 0;
    QObject::connect(r.monitor.get(), &Monitor::procsChanged, [&] { ++published; });
    r.publish({row(10, 70, "/usr/bin/busy"), row(11, 1, "/usr/bin/calm")});
    EXPECT_EQ(r.procs->calls, 1);
    EXPECT_EQ(published, 1);
    EXPECT_FALSE(r.s().procBusy);
    ASSERT_EQ(r.s().groups.size(), 2u);
    // busy at 70 outranks calm at 1, and only busy is recorded as hot.
    EXPECT_EQ(r.s().groups[0].key, "busy");
    EXPECT_DOUBLE_EQ(r.s().swap, 2e9);
    EXPECT_EQ(r.s().hotSince.count("busy"), 1u);
    EXPECT_EQ(r.s().hotSince.count("calm"), 0u);
}

TEST(MonitorProcs, TickRefreshesAfterTheLargerOfIntervalAndThreeSeconds)
{
    ProcRig r;
    r.publish({});
    r.monitor->setInterval(1);
    // At interval 1 the refresh gap is three seconds: after 2.9 s nothing is queued, and after 3.0
    // s one job is.
    r.clock->advance(2.9);
    r.monitor->update();
    EXPECT_TRUE(r.work->jobs.empty());
    r.clock->advance(0.1);
    r.monitor->update();
    EXPECT_EQ(r.work->jobs.size(), 1u);
}

TEST(MonitorProcs, HotGroupBecomesStuckAfterTwoMinutes)
{
    ProcRig r;
    r.publish({row(20, 60, "/usr/libexec/trustd")});
    const Time first = r.clock->t;
    // Four refreshes 40 s apart keep trustd at 60, so it stays hot from the first refresh and is
    // busy for 160 s, past the two-minute mark.
    for (int i = 0; i < 4; ++i) {
        r.clock->advance(40);
        r.monitor->refreshProcs();
        r.publish({row(20, 60, "/usr/libexec/trustd")});
    }
    EXPECT_DOUBLE_EQ(r.s().hotSince.at("trustd"), first);
    EXPECT_DOUBLE_EQ(r.monitor->busyFor(r.group("trustd")), 160);
    ASSERT_EQ(r.monitor->stuckServices().size(), 1u);
    r.monitor->refreshProcs();
    // Dropping to 40 clears its hot time, so it is no longer stuck and busyFor returns 0.
    r.publish({row(20, 40, "/usr/libexec/trustd")});
    EXPECT_TRUE(r.monitor->stuckServices().empty());
    EXPECT_DOUBLE_EQ(r.monitor->busyFor(r.group("trustd")), 0);
}

TEST(MonitorProcs, DestroyedMonitorReceivesNothing)
{
    ProcRig r;
    r.procs->push({row(1, 1, "/x")});
    // The snapshot runs and posts its result, but the monitor is gone before the post runs.
    auto job = std::move(r.work->jobs.front());
    r.work->jobs.clear();
    job();
    ASSERT_EQ(r.work->posts.size(), 1u);
    r.monitor.reset();
    EXPECT_EQ(r.work->runAll(), 0);
}

TEST(MonitorProcs, JobQueuedBeforeDestructionNeverRuns)
{
    ProcRig r;
    // Destroyed before the queued refresh runs, so the source is never asked for rows.
    r.monitor.reset();
    r.work->runAll();
    EXPECT_EQ(r.procs->calls, 0);
}

TEST(MonitorProcs, ToggleThrottleTwiceRestores)
{
    ProcRig r;
    // Two render processes: one belongs to the user and one to root.
    r.publish({row(30, 80, "/usr/bin/render"), row(31, 5, "/usr/bin/render", 0)});
    const AppGroup g = r.group("render");
    int changes = 0;
    QObject::connect(r.monitor.get(), &Monitor::throttledChanged, [&] { ++changes; });
    // Toggling twice sends one slow request and one restore, and throttledChanged fires each time.
    r.monitor->toggleThrottle(g);
    EXPECT_EQ(r.s().throttled.count("render"), 1u);
    r.monitor->toggleThrottle(g);
    EXPECT_TRUE(r.s().throttled.empty());
    ASSERT_EQ(r.actions->throttles.size(), 2u);
    EXPECT_TRUE(r.actions->throttles[0].on);
    EXPECT_FALSE(r.actions->throttles[1].on);
    // Only the user's own process is handed over, with what identifies it.
    ASSERT_EQ(r.actions->throttles[0].procs.size(), 1u);
    EXPECT_EQ(r.actions->throttles[0].procs[0].pid, 30);
    EXPECT_EQ(r.actions->throttles[0].procs[0].start, 5030u);
    EXPECT_EQ(changes, 2);
}

TEST(MonitorProcs, RestoreThatCannotBeDoneKeepsTheGroupSlowedWithAReason)
{
    ProcRig r;
    r.publish({row(30, 80, "/usr/bin/render")});
    // The slow request succeeds with a note, but the restore answer reports failure with a reason,
    // so the group stays throttled and its note is replaced.
    r.actions->slowAnswer = {true, false, "stays slow"};
    r.actions->restoreAnswer = {false, false, "needs an administrator"};
    r.monitor->toggleThrottle(r.group("render"));
    EXPECT_EQ(r.s().throttleNotes.at("render"), "stays slow");
    r.monitor->toggleThrottle(r.group("render"));
    EXPECT_EQ(r.s().throttled.count("render"), 1u);
    EXPECT_EQ(r.s().throttleNotes.at("render"), "needs an administrator");
}

TEST(MonitorProcs, QuitActsAtOnceAndRefreshesAfterOneAndAHalfSeconds)
{
    ProcRig r;
    r.publish({row(40, 1, "/Applications/Slack.app/Contents/MacOS/Slack"), row(41, 1, "/Applications/Slack.app/x", 0)});
    // Quitting a bundle app sends its .app folder and only the user's own process; the list
    // refresh comes 1.5 s later, not at 1.25 s.
    r.monitor->quit(r.group("Slack"), true);
    ASSERT_EQ(r.actions->quits.size(), 1u);
    EXPECT_EQ(r.actions->quits[0].appPath, "/Applications/Slack.app");
    EXPECT_TRUE(r.actions->quits[0].force);
    EXPECT_EQ(r.actions->quits[0].own.size(), 1u);
    r.work->runDelayed(1.25);
    EXPECT_TRUE(r.work->jobs.empty());
    r.work->runDelayed(0.25);
    EXPECT_EQ(r.work->jobs.size(), 1u);
}

TEST(MonitorProcs, RestartCollectsNamesAndAdminNeed)
{
    ProcRig r;
    r.publish({row(50, 1, "/x/mds_stores"), row(51, 1, "/x/mdworker_shared", 0), row(52, 1, "/x/mdworker_shared"),
               row(53, 1, "/usr/libexec/trustd"), row(54, 1, "/usr/bin/bash")});
    r.actions->restartAnswer = "Request dismissed";
    int errors = 0;
    QObject::connect(r.monitor.get(), &Monitor::lastErrorChanged, [&] { ++errors; });
    // Groups are passed out of order, with mds_stores twice. Names come back sorted and unique,
    // while own pids follow the groups as given, duplicates included; services holds all four
    // processes, root's included.
    r.monitor->restart({r.group("mdworker_shared"), r.group("mds_stores"), r.group("mds_stores")});
    ASSERT_EQ(r.actions->restarts.size(), 1u);
    const RestartRequest& q = r.actions->restarts[0];
    EXPECT_EQ(q.names, (std::vector<std::string>{"mds_stores", "mdworker_shared"}));
    EXPECT_TRUE(q.needsAdmin); // pid 51 is root's
    std::vector<std::int32_t> own;
    for (const auto& p : q.own)
        own.push_back(p.pid);
    EXPECT_EQ(own, (std::vector<std::int32_t>{52, 50, 50}));
    EXPECT_EQ(q.services.size(), 4u);
    // A returned string becomes lastError and emits lastErrorChanged once.
    EXPECT_EQ(r.monitor->lastError(), "Request dismissed");
    EXPECT_EQ(errors, 1);

    // No answer leaves no error, and trustd runs only under the user, so no administrator is
    // needed.
    r.actions->restartAnswer.reset();
    r.monitor->restart({r.group("trustd")});
    EXPECT_FALSE(r.actions->restarts[1].needsAdmin);
    EXPECT_FALSE(r.monitor->lastError());

    // Nothing restartable: the request carries no names and the list still refreshes.
    r.monitor->restart({r.group("bash")});
    EXPECT_TRUE(r.actions->restarts[2].names.empty());
    r.work->runDelayed(1.5);
    EXPECT_EQ(r.work->jobs.size(), 1u);
}

TEST(MonitorProcs, ARestartWaitingForAuthorisationKeepsTheTickGoingAndRefusesASecond)
{
    ProcRig r;
    r.publish({row(50, 60, "/x/mds_stores", 0), row(53, 60, "/usr/libexec/trustd")});
    r.actions->holdRestarts = true; // the password prompt stays open
    int changes = 0, sampled = 0;
    QObject::connect(r.monitor.get(), &Monitor::restartChanged, [&] { ++changes; });
    QObject::connect(r.monitor.get(), &Monitor::sampled, [&] { ++sampled; });
    // mds_stores here is root's, so the waiting restart is marked admin.
    r.monitor->restart({r.group("mds_stores")});
    ASSERT_TRUE(r.s().restarting);
    EXPECT_EQ(r.s().restarting->what, "mds_stores");
    EXPECT_TRUE(r.s().restarting->admin);
    EXPECT_EQ(changes, 1);

    // Ticks keep sampling while the prompt is open.
    r.tick({0.5, 0.5});
    r.tick({0.6, 0.6});
    EXPECT_EQ(sampled, 2);

    // A second restart is refused while the first waits, and says why.
    r.monitor->restart({r.group("trustd")});
    EXPECT_EQ(r.actions->restarts.size(), 1u);
    EXPECT_EQ(r.monitor->lastError(),
              "Another restart is still waiting for authorisation. Answer or cancel that request first.");
    r.monitor->clearLastError();

    // Cancelled at the prompt: the error arrives as it always did, and the list refreshes.
    ASSERT_EQ(r.actions->heldRestarts.size(), 1u);
    // heldRestarts holds each pending callback; calling it with a reason ends the wait as a
    // dismissal.
    r.actions->heldRestarts[0]("Request dismissed");
    EXPECT_FALSE(r.s().restarting);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(r.monitor->lastError(), "Request dismissed");
    r.work->runDelayed(1.5);
    EXPECT_EQ(r.work->jobs.size(), 1u);

    // The next restart is accepted again; an answer after the monitor is gone does nothing.
    r.monitor->restart({r.group("trustd")});
    EXPECT_EQ(r.actions->restarts.size(), 2u);
    // The callback is copied so it can be called after the monitor is destroyed; nullopt is the
    // no-error answer.
    auto late = r.actions->heldRestarts[1];
    r.monitor.reset();
    late(std::nullopt);
}

// A captured tree's pids name processes of another machine, or whatever runs under those numbers
// here now: the monitor shows them and never acts, whatever the window asks.
TEST(MonitorProcs, ACapturedTreeIsNeverActedOn)
{
    ProcRig r(true);
    EXPECT_TRUE(r.monitor->readOnly());
    r.publish({row(70, 90, "/usr/bin/pipewire"), row(71, 30, "/opt/editor/editor")});
    r.monitor->quit(r.group("editor"), false);
    r.monitor->quit(r.group("editor"), true);
    r.monitor->toggleThrottle(r.group("editor"));
    r.monitor->restart({r.group("pipewire")});
    // One app and one service, both selected, go through applyRelief and must be ignored as well,
    // leaving no relief result.
    ReliefItem app;
    app.id = "editor";
    app.selected = true;
    app.app = RunningApp{};
    ReliefItem svc;
    svc.id = "svc:pipewire";
    svc.kind = ReliefItem::Kind::service;
    svc.selected = true;
    svc.group = r.group("pipewire");
    r.monitor->applyRelief({app, svc});

    EXPECT_TRUE(r.actions->quits.empty());
    EXPECT_TRUE(r.actions->throttles.empty());
    EXPECT_TRUE(r.actions->restarts.empty());
    EXPECT_TRUE(r.apps->terminated.empty());
    EXPECT_TRUE(r.s().throttled.empty());
    EXPECT_FALSE(r.s().reliefResult);
}

TEST(MonitorProcs, ByKindFollowsTheGroups)
{
    ProcRig r;
    r.publish({row(60, 30, "/Applications/Safari.app/Contents/MacOS/Safari"), row(61, 0.4, "/usr/bin/a")});
    // Safari's bundle makes its group yourApp, and the 0.4% process adds no second kind.
    auto k = r.monitor->byKind();
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(k[0].first, Kind::yourApp);
}

} // namespace
