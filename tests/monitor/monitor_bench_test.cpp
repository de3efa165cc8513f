/*
 * Tests the Monitor's benchmark and stress-load handling on the MonitorRig fakes. BenchRig
 * supplies a benchmark that returns a fixed Scores at once, counts its runs, and records whether a
 * stress load was on during the run. The fake work queue holds that job until runAll, so tests can
 * see the state both before and after it runs. Stored scores are loaded at construction only when
 * the record is whole, and starting a benchmark ends any stress load. The stress cases check
 * thread counts and the 20 s countdown at many tick intervals.
 */
#include "bench/scores.h"
#include "monitor/monitor.h"

#include "support/monitor_rig.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace tarvolo;

namespace {

// A fixed record compared exactly after encoding, storing and decoding, including its fractional
// date.
Scores result()
{
    Scores s;
    s.single = 1137;
    s.multi = 8012;
    s.gpu = 0;
    s.gflops = 0;
    s.gpuName = "Unavailable";
    s.gpuCores = 0;
    s.date = 787'000'000.5;
    return s;
}

// A monitor on fakes with a benchmark that returns at once and counts its runs.
struct BenchRig : test::MonitorRig {
    explicit BenchRig(std::map<std::string, std::string> settings = {}, std::shared_ptr<WorkQueue> queue = nullptr)
    {
        Options o;
        o.settings = std::move(settings);
        o.queue = std::move(queue);
        // Runs on the queue's thread, hence the atomic fields below; it reads whether the stress
        // load is on at the moment the run happens.
        o.benchmark = [this] {
            ++benchRuns;
            stressOnDuringRun = monitor && monitor->stress().on();
            return result();
        };
        build(std::move(o));
    }

    std::atomic<int> benchRuns{0};
    std::atomic<bool> stressOnDuringRun{false};
};

} // namespace

TEST(MonitorScores, LoadsTheStoredRecordAtConstruction)
{
    // The encoded record is placed under the scores setting before the monitor is built, and it
    // appears decoded straight away.
    BenchRig r({{"scores", *encodeScores(result())}});
    ASSERT_TRUE(r.s().scores);
    EXPECT_EQ(*r.s().scores, result());
}

TEST(MonitorScores, AnythingButAWholeRecordIsAbsentAndLeftAsStored)
{
    std::string whole = *encodeScores(result());
    std::string noCores = whole;
    // Renames the 10-character quoted gpuCores key so the record lacks one field. Each variant
    // must read as no scores, and the stored text must be neither rewritten nor erased.
    noCores.replace(noCores.find("\"gpuCores\""), 10, "\"gpuCount\"");
    for (const std::string& stored : {noCores, std::string("garbage"), std::string(""), std::string("{}")}) {
        BenchRig r({{"scores", stored}});
        EXPECT_FALSE(r.s().scores) << stored;
        EXPECT_EQ(r.store->values.at("scores"), stored);
    }
    // With no setting at all, loading creates none.
    BenchRig none;
    EXPECT_FALSE(none.s().scores);
    EXPECT_FALSE(none.store->values.count("scores"));
}

TEST(MonitorScores, RunsOneBenchmarkAtATimeAndStoresItsResult)
{
    BenchRig r;
    // runBenchmark marks the run as started at once and queues the work; the fake queue keeps the
    // job until runAll.
    r.monitor->runBenchmark();
    EXPECT_TRUE(r.s().benchRunning);
    EXPECT_FALSE(r.s().scores);
    r.monitor->runBenchmark(); // ignored while one runs
    EXPECT_TRUE(r.s().benchRunning);
    EXPECT_EQ(r.benchRuns, 0); // the work is off the calling thread

    // Whoever hears that the run ended already sees the new record.
    bool sawBoth = false;
    // The check runs inside the signal handler, so it proves benchRunning is cleared and scores
    // are set before scoresChanged is emitted.
    QObject::connect(r.monitor.get(), &Monitor::scoresChanged, [&] {
        sawBoth = !r.s().benchRunning && r.s().scores.has_value();
    });
    r.work->runAll();
    EXPECT_EQ(r.benchRuns, 1);
    EXPECT_FALSE(r.s().benchRunning);
    ASSERT_TRUE(r.s().scores);
    EXPECT_EQ(*r.s().scores, result());
    EXPECT_TRUE(sawBoth);
    // The result is also saved to the store in encoded form.
    auto stored = decodeScores(r.store->values.at("scores"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, result());

    r.monitor->runBenchmark(); // a finished run allows the next
    r.work->runAll();
    EXPECT_EQ(r.benchRuns, 2);
}

TEST(MonitorScores, TheBenchmarkEndsARunningLoad)
{
    BenchRig r;
    // A tick with two core figures gives the monitor a core count to size the max load.
    r.tick({0.1, 0.2});
    r.monitor->startStress(true);
    EXPECT_TRUE(r.monitor->stress().on());
    // Starting the benchmark clears the stress mode and countdown and turns the load off before
    // the work is queued, so the run never sees the load on.
    r.monitor->runBenchmark();
    EXPECT_FALSE(r.s().stressMode);
    EXPECT_EQ(r.s().stressLeft, 0);
    EXPECT_FALSE(r.monitor->stress().on());
    r.work->runAll();
    EXPECT_EQ(r.benchRuns, 1);
    EXPECT_FALSE(r.stressOnDuringRun);
    // waitIdle checks that the stress threads have actually finished, not just that they were told
    // to stop.
    EXPECT_TRUE(r.monitor->stress().waitIdle(20));
}

TEST(MonitorScores, AGoneMonitorHearsNothing)
{
    BenchRig r;
    r.work->runAll(); // the first process snapshot, which the monitor waits for when it goes
    r.monitor->runBenchmark();
    // The monitor is destroyed while the benchmark job is still queued; running the job afterwards
    // must post nothing back.
    r.monitor.reset();
    auto jobs = std::move(r.work->jobs);
    r.work->jobs.clear();
    for (auto& job : jobs) // the benchmark's job may not reach the monitor any more
        if (job)
            job();
    EXPECT_TRUE(r.work->posts.empty());
}

TEST(MonitorScores, PublishesOnTheMainThreadThroughQt)
{
    // Uses the real Qt queue, so the job runs off this thread and the result arrives through the
    // event loop; events are pumped until the run ends or 20 s pass.
    test::qtApp();
    BenchRig r({}, std::make_shared<QtWorkQueue>());
    r.monitor->runBenchmark();
    QElapsedTimer t;
    t.start();
    while (r.s().benchRunning && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(r.s().benchRunning);
    ASSERT_TRUE(r.s().scores);
    EXPECT_EQ(r.s().scores->multi, 8012);
}

TEST(MonitorStress, MaxLoadRunsOneThreadPerCore)
{
    BenchRig r;
    // Three core figures in the tick make the max load start three threads.
    r.tick({0, 0, 0});
    r.monitor->startStress(true);
    EXPECT_EQ(r.s().stressMode, "Max load: all 3 cores");
    EXPECT_EQ(r.s().stressLeft, 20);
    EXPECT_EQ(r.monitor->stress().busy(), 3);
    r.monitor->stopStress();
    EXPECT_FALSE(r.s().stressMode);
    EXPECT_EQ(r.s().stressLeft, 0);
    EXPECT_FALSE(r.monitor->stress().on());
    EXPECT_TRUE(r.monitor->stress().waitIdle(20));
}

TEST(MonitorStress, MaxLoadBeforeTheFirstSampleStartsNoThread)
{
    BenchRig r;
    // Before any tick the core count is zero, so the load is on and counts down but no thread
    // runs.
    r.monitor->startStress(true);
    EXPECT_EQ(r.s().stressMode, "Max load: all 0 cores");
    EXPECT_EQ(r.s().stressLeft, 20);
    EXPECT_TRUE(r.monitor->stress().on());
    EXPECT_EQ(r.monitor->stress().busy(), 0);
}

TEST(MonitorStress, ALightLoadReplacesAMaxLoad)
{
    BenchRig r;
    r.tick({0, 0});
    r.monitor->startStress(true);
    // A second start replaces the first and restarts the countdown at 20; the busy count is polled
    // because threads wind down off this thread.
    r.monitor->startStress(false);
    EXPECT_EQ(r.s().stressMode, "Light load: 1 background thread");
    EXPECT_EQ(r.s().stressLeft, 20);
    QElapsedTimer t;
    t.start();
    while (r.monitor->stress().busy() != 1 && t.elapsed() < 20000)
        QThread::msleep(5);
    EXPECT_EQ(r.monitor->stress().busy(), 1);
    EXPECT_TRUE(r.monitor->stress().on());
}

TEST(MonitorStress, TheTickCountsDownAndSwitchesTheLoadOff)
{
    // Each case lists stressLeft after every tick, and the tick after the last listed value ends
    // the load; at 2 s ticks that is 18 down to 2, then 0. A hidden window still counts down, so
    // the load ends even when no one watches.
    struct Case {
        double interval;
        std::vector<int> left; // after each tick while the load runs
        bool visible;
    };
    const Case cases[] = {
        {2, {18, 16, 14, 12, 10, 8, 6, 4, 2}, true},
        {5, {15, 10, 5}, true},
        {1, {19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, false},
    };
    for (const Case& c : cases) {
        BenchRig r;
        r.monitor->setInterval(c.interval);
        r.tick({0});
        r.windows->visible = c.visible;
        r.monitor->startStress(false);
        for (int left : c.left) {
            r.tickAfter(c.interval, {0});
            EXPECT_EQ(r.s().stressLeft, left) << c.interval;
            EXPECT_TRUE(r.monitor->stress().on());
        }
        r.tickAfter(c.interval, {0});
        EXPECT_FALSE(r.s().stressMode) << c.interval;
        EXPECT_EQ(r.s().stressLeft, 0);
        EXPECT_FALSE(r.monitor->stress().on());
        EXPECT_TRUE(r.monitor->stress().waitIdle(20));
    }
}

// Any interval the monitor accepts ends the load at the tick nearest 20 s, even when the timer
// runs a little early or late.
TEST(MonitorStress, ALoadLastsTwentySecondsAtAnyInterval)
{
    // Intervals from 0.25 to 30 s, each tested with the timer on time, 5% early and 5% late.
    for (double interval : {0.25, 0.4, 0.6, 1.0, 1.5, 2.0, 3.0, 5.0, 7.0, 30.0}) {
        for (double drift : {1.0, 0.95, 1.05}) {
            BenchRig r;
            r.monitor->setInterval(interval);
            r.monitor->startStress(false);
            const Time start = r.clock->now();
            int ticks = 0;
            // The tick cap stops a load that never ends from looping forever.
            while (r.s().stressMode && ticks < 1000) {
                r.tickAfter(interval * drift, {0});
                ++ticks;
                if (r.s().stressMode) {
                    EXPECT_GE(r.s().stressLeft, 1) << interval;
                    EXPECT_LE(r.s().stressLeft, 20) << interval;
                }
            }
            const double lasted = r.clock->now() - start;
            // The load must end within half a tick of 20 s. For example, 7 s ticks end it at 21 s,
            // which is 1 s off and within the 3.5 s allowed.
            EXPECT_NEAR(lasted, 20, interval * drift / 2 + 1e-9) << interval << " x" << drift;
            EXPECT_FALSE(r.monitor->stress().on());
        }
    }
}
