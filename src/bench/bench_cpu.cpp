/*
 * Measures CPU speed with a fixed loop of xorshift and multiply-add steps. work runs the loop;
 * runThread repeats batches of it, each with its own seed, until the clock shows `seconds` passed,
 * and returns steps per second. allProcessors runs one such measurement per thread and sums the
 * rates. cpu runs the single-thread measurement first, then all processors, and scales both with
 * cpuScore.
 */
#include "bench/bench.h"

#include "platform/sys.h"

#include <sched.h>

#include <bit>
#include <chrono>
#include <ratio>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvolo::Bench {

std::uint64_t work(std::int64_t count, std::uint64_t seed)
{
    // Setting the low bit keeps the state nonzero: xorshift maps zero to zero on every step.
    std::uint64_t state = seed | 1;
    double value = static_cast<double>(seed & 1023) + 1.0001;
    for (std::int64_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        value = value * 1.0000001 + 1e-7;
    }
    return state + std::bit_cast<std::uint64_t>(value);
}

double runThread(double seconds, std::uint64_t seed, const Clock& clock)
{
    const Time start = clock.now();
    std::uint64_t result = work(batchSteps, seed);
    std::uint64_t batches = 1;
    std::uint64_t sink = 0;
    for (;;) {
        sink += result;
        // The check follows each counted batch, so at least one batch is always measured.
        if (!(clock.now() - start < seconds))
            break;
        result = work(batchSteps, seed + batches);
        ++batches;
    }
    // The sink's only reader: it keeps every batch's result live so none can be dropped.
    if (sink == 42)
        std::puts("42");
    const Time elapsed = clock.now() - start;
    // For example, 600 batches over 1.5 seconds give 600 × 1,000,000 / 1.5 = 4e8 steps per second.
    return static_cast<double>(batches) * static_cast<double>(batchSteps) / elapsed;
}

double runThread(double seconds, std::uint64_t seed)
{
    // steady_clock is CLOCK_MONOTONIC: nanosecond resolution, never stepped.
    static_assert(std::ratio_less_equal_v<std::chrono::steady_clock::period, std::nano>);
    const SteadyClock clock;
    return runThread(seconds, seed, clock);
}

std::int64_t cpuScore(double stepsPerSecond)
{
    // For example, 2.15e8 steps per second scores 500; 4.3e8 scores 1000; fractions are truncated.
    return static_cast<std::int64_t>(stepsPerSecond / m1CoreOpsPerSec * 1000);
}

double allProcessors(int threads, double seconds, const ThreadRun& run)
{
    std::mutex lock;
    double total = 0;
    auto body = [&](int i) {
        double rate = run(seconds, multiSeed + static_cast<std::uint64_t>(i));
        std::lock_guard<std::mutex> held(lock);
        total += rate;
    };
    std::vector<std::thread> pool;
    // The pool holds threads - 1 threads; zero or negative threads start none, run nothing and
    // return 0.
    pool.reserve(static_cast<std::size_t>(threads > 0 ? threads - 1 : 0));
    for (int i = 1; i < threads; ++i)
        pool.emplace_back(body, i);
    // The calling thread takes the first iteration itself, as a parallel loop would.
    if (threads > 0)
        body(0);
    for (auto& t : pool)
        t.join();
    return total;
}

int activeProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Falls back to the online count when the affinity call fails or reports an empty mask.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    int online = Sys::activeProcessors();
    return online > 0 ? online : 1;
}

std::pair<std::int64_t, std::int64_t> cpu()
{
    double single = runThread(measureSeconds, singleSeed);
    double total = allProcessors(activeProcessors(), measureSeconds,
                                 [](double s, std::uint64_t seed) { return runThread(s, seed); });
    return {cpuScore(single), cpuScore(total)};
}

} // namespace tarvolo::Bench
