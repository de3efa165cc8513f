/*
 * Drives the Stress load generator through start, stop, waitIdle and destruction. Its effects are
 * checked through /proc/self/task: the number of threads, their scheduling class and their allowed
 * processors. stop() switches off at once while the threads finish afterwards, so counts after a
 * stop are read only after waitIdle or through eventually.
 */
#include "bench/stress.h"

#include "platform/system_root.h"
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

using namespace tarvolo;

namespace {

// Polls until `done` holds; generous so a busy two-core machine still passes.
bool eventually(const std::function<bool()>& done, double seconds = 20)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last check after the deadline, so a condition met during the final sleep still counts.
    return done();
}

// How many of this process's threads run under `policy`.
int threadsWithPolicy(int policy)
{
    int n = 0;
    std::error_code ec;
    // If the directory cannot be opened, the loop is empty and the count is 0 rather than an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(SystemRoot{}.proc("self/task"), ec)) {
        int tid = std::atoi(e.path().filename().c_str());
        if (tid > 0 && sched_getscheduler(tid) == policy)
            ++n;
    }
    return n;
}

} // namespace

TEST(Stress, StartsSwitchedOff)
{
    Stress s;
    EXPECT_FALSE(s.on());
    EXPECT_EQ(s.busy(), 0);
}

TEST(Stress, ZeroThreadsSwitchesOnAndStartsNothing)
{
    Stress s;
    s.start(0, Stress::Qos::userInteractive);
    EXPECT_TRUE(s.on());
    // on() reports the switch rather than running threads, so it is true with none started.
    EXPECT_EQ(s.busy(), 0);
    s.stop();
    EXPECT_FALSE(s.on());
}

TEST(Stress, AStopEndsEveryBusyThread)
{
    Stress s;
    s.start(3, Stress::Qos::userInteractive);
    EXPECT_TRUE(s.on());
    EXPECT_EQ(s.busy(), 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let them spin a few blocks
    EXPECT_EQ(s.busy(), 3);
    s.stop();
    EXPECT_FALSE(s.on());
    // stop() does not wait; waitIdle allows up to 20 seconds before busy() reaches 0.
    EXPECT_TRUE(s.waitIdle(20));
    EXPECT_EQ(s.busy(), 0);
}

TEST(Stress, ANewLoadLeavesOnlyItsOwnThreads)
{
    Stress s;
    s.start(3, Stress::Qos::userInteractive);
    // A restart as the monitor does it: off, then at once on again with one thread.
    s.stop();
    s.start(1, Stress::Qos::background);
    EXPECT_TRUE(s.on());
    // Threads of the first load may still be ending, so the count is polled until it settles at 1.
    EXPECT_TRUE(eventually([&] { return s.busy() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Still 1 once the old threads could exit: their ending neither lowered the new count nor
    // switched the load off.
    EXPECT_EQ(s.busy(), 1); // the new load keeps running
    EXPECT_TRUE(s.on());
    s.stop();
    EXPECT_TRUE(s.waitIdle(20));
}

TEST(Stress, TheLightLoadRunsInTheIdleClass)
{
    int before = threadsWithPolicy(SCHED_IDLE);
    Stress s;
    s.start(1, Stress::Qos::background);
    // Background quality of service puts exactly one more thread under SCHED_IDLE.
    EXPECT_TRUE(eventually([&] { return threadsWithPolicy(SCHED_IDLE) == before + 1; }));
    s.stop();
    EXPECT_TRUE(s.waitIdle(20));
}

TEST(Stress, PinsTheLoadToTheGivenProcessors)
{
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    int first = 0;
    // The lowest processor in this process's own mask, so pinning to it stays within what is
    // allowed.
    while (!CPU_ISSET(first, &mine))
        ++first;
    Stress s;
    s.start(1, Stress::Qos::userInteractive, {first});
    // Each thread's mask shows in /proc; look for one allowed on that processor only.
    const std::string line = "Cpus_allowed_list:\t" + std::to_string(first) + "\n";
    auto pinned = [&] {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(SystemRoot{}.proc("self/task"), ec)) {
            auto text = readText(e.path().string() + "/status");
            if (text && text->find(line) != std::string::npos)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(eventually(pinned));
    s.stop();
    EXPECT_TRUE(s.waitIdle(20));
}

TEST(Stress, DestroyingTheGeneratorEndsItsThreads)
{
    auto count = [] {
        std::error_code ec;
        auto it = std::filesystem::directory_iterator(SystemRoot{}.proc("self/task"), ec);
        return std::distance(begin(it), end(it));
    };
    const auto before = count();
    auto s = std::make_unique<Stress>();
    s->start(2, Stress::Qos::userInteractive);
    // Checked without polling: both threads exist by the time start() returns.
    EXPECT_EQ(count(), before + 2);
    s.reset(); // switches off and joins
    EXPECT_EQ(count(), before);
}
