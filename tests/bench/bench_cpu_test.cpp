#include "bench/bench.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>

using namespace tarvolo;

TEST(BenchWork, GivesTheKnownResults)
{
    struct Case {
        std::int64_t count;
        std::uint64_t seed;
        std::uint64_t want;
    };
    for (const Case& c : {Case{0, 0, 0x3FF00068DB8BAC72ull}, Case{1, 7, 0x4020000EFD335E40ull}})
        EXPECT_EQ(Bench::work(c.count, c.seed), c.want) << "work(" << c.count << ", " << c.seed << ")";
}

TEST(BenchWork, HighSeedBitsChangeOnlyTheIntegerState)
{
    // 5 and 5 + 4096 start from the same value but different states; after no steps the
    // results differ by exactly the states' difference.
    EXPECT_EQ(Bench::work(0, 5 + 4096) - Bench::work(0, 5), 4096u);
    EXPECT_NE(Bench::work(1000, 5 + 4096), Bench::work(1000, 5));
}

namespace {

// Every reading is one second after the previous one, and the readings are counted.
class SteppingClock : public Clock {
public:
    Time now() const override { return static_cast<Time>(reads++); }
    mutable int reads = 0;
};

} // namespace

TEST(BenchRunThread, StopsAtTheFirstReadingPastTheDuration)
{
    struct Case {
        double seconds;
        double batches; // batches run
        double elapsed; // the final reading, one after the last check
    };
    // The clock is read at the start, after every batch, and once more after the loop.
    for (const Case& c : {Case{0, 1, 2}, Case{-1, 1, 2}, Case{1, 1, 2}, Case{2.5, 3, 4}}) {
        SteppingClock clock;
        EXPECT_DOUBLE_EQ(Bench::runThread(c.seconds, 7, clock), c.batches * 1e6 / c.elapsed)
            << "seconds " << c.seconds;
        EXPECT_EQ(clock.reads, static_cast<int>(c.batches) + 2);
    }
}

TEST(BenchRunThread, MeasuresARealRate)
{
    double rate = Bench::runThread(0, 7);
    EXPECT_GT(rate, 1e6); // a million steps take well under a second
    EXPECT_TRUE(std::isfinite(rate));
}

TEST(BenchScore, TruncatesOnTheM1Scale)
{
    struct Case {
        double rate;
        std::int64_t score;
    };
    for (const Case& c : {Case{430'000'000, 1000}, Case{429'999'999, 999}, Case{860'000'000, 2000},
                          Case{1'000'000, 2}, Case{0, 0}})
        EXPECT_EQ(Bench::cpuScore(c.rate), c.score) << c.rate;
}

TEST(BenchAllProcessors, SumsOneRatePerThreadRunAtOnce)
{
    constexpr int n = 4;
    std::mutex m;
    std::condition_variable cv;
    int arrived = 0;
    std::multiset<std::uint64_t> seeds;
    bool together = true;
    double total = Bench::allProcessors(n, 1.5, [&](double seconds, std::uint64_t seed) {
        EXPECT_EQ(seconds, 1.5);
        std::unique_lock<std::mutex> held(m);
        seeds.insert(seed);
        ++arrived;
        cv.notify_all();
        // Every iteration waits for all the others: only a loop that runs them concurrently
        // gets everyone here.
        if (!cv.wait_for(held, std::chrono::seconds(10), [&] { return arrived == n; }))
            together = false;
        return static_cast<double>(seed) * 1000;
    });
    EXPECT_TRUE(together);
    EXPECT_EQ(seeds, (std::multiset<std::uint64_t>{11, 12, 13, 14}));
    EXPECT_DOUBLE_EQ(total, (11 + 12 + 13 + 14) * 1000.0);
}

TEST(BenchAllProcessors, OneProcessorRunsOnce)
{
    int calls = 0;
    double total = Bench::allProcessors(1, 0, [&](double, std::uint64_t seed) {
        ++calls;
        return static_cast<double>(seed);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(total, 11);
}

TEST(BenchAllProcessors, CountsAtLeastOneProcessor) { EXPECT_GE(Bench::activeProcessors(), 1); }
