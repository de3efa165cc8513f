// Single-thread step rate of the CPU benchmark, and what one step costs in core cycles.
//
// Without hardware counters (most VMs) the cycles come from the clock and a core frequency
// measured on the same thread, just before, with a chain of dependent one-cycle adds. Where
// counters exist, `perf stat -e cycles,instructions` on this program gives the same figure.
// The step's floor is its integer xorshift chain: three shift-then-xor pairs, six cycles.
#include "bench/bench.h"
#include "bench/stress.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

using tarvolo::Bench::batchSteps;

double secondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds for 64 x `passes` dependent adds, each one cycle of latency on every current x86
// core; the loop counter runs alongside.
double addChainSeconds(std::uint64_t passes)
{
#if defined(__x86_64__)
    std::uint64_t x = 0, n = passes;
    double start = secondsNow();
    asm volatile(".p2align 4\n1:\n"
                 ".rept 64\n\taddq $1, %0\n.endr\n"
                 "\tdecq %1\n\tjnz 1b\n"
                 : "+r"(x), "+r"(n));
    return secondsNow() - start;
#else
    (void)passes;
    return 0; // no calibration loop for this processor: cycles are not reported
#endif
}

// Batches and add chains of about the same length take turns; the fastest of each is the one
// least disturbed by other work on the machine, and both ran at the same clock.
void BM_WorkBatch(benchmark::State& state)
{
    constexpr std::uint64_t passes = batchSteps * 6 / 64; // about as many cycles as a batch
    std::uint64_t seed = 7, sink = 0;
    double bestBatch = 1e9, bestChain = 1e9, busy = 0;
    for (auto _ : state) {
        double t0 = secondsNow();
        sink += tarvolo::Bench::work(batchSteps, seed++);
        benchmark::DoNotOptimize(sink);
        double t = secondsNow() - t0;
        busy += t;
        bestBatch = t < bestBatch ? t : bestBatch;
        state.PauseTiming();
        double c = addChainSeconds(passes);
        bestChain = c < bestChain ? c : bestChain;
        state.ResumeTiming();
    }
    const double steps = static_cast<double>(state.iterations()) * batchSteps;
    state.counters["steps/s"] = steps / busy;
    state.counters["best_steps/s"] = batchSteps / bestBatch;
    if (bestChain > 0) {
        const double hz = static_cast<double>(passes * 64) / bestChain;
        state.counters["core_GHz"] = hz / 1e9;
        state.counters["cycles/step"] = bestBatch * hz / batchSteps;
    }
}
BENCHMARK(BM_WorkBatch)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The single-thread measurement as the benchmark runs it (1.5 s, seed 7), and its score.
void BM_RunThread(benchmark::State& state)
{
    double rate = 0;
    for (auto _ : state)
        rate = tarvolo::Bench::runThread(tarvolo::Bench::measureSeconds, tarvolo::Bench::singleSeed);
    state.counters["steps/s"] = rate;
    state.counters["single"] = static_cast<double>(tarvolo::Bench::cpuScore(rate));
}
BENCHMARK(BM_RunThread)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One thread per active processor, each thread's own rate summed, and its score.
void BM_AllProcessors(benchmark::State& state)
{
    double total = 0;
    const int n = tarvolo::Bench::activeProcessors();
    for (auto _ : state)
        total = tarvolo::Bench::allProcessors(n, tarvolo::Bench::measureSeconds,
                                              [](double s, std::uint64_t seed) {
                                                  return tarvolo::Bench::runThread(s, seed);
                                              });
    state.counters["threads"] = n;
    state.counters["steps/s"] = total;
    state.counters["multi"] = static_cast<double>(tarvolo::Bench::cpuScore(total));
}
BENCHMARK(BM_AllProcessors)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// How long a stop takes to end a busy load thread: at most one block of steps.
void BM_StressStop(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        tarvolo::Stress s;
        s.start(static_cast<int>(state.range(0)), tarvolo::Stress::Qos::userInteractive);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state.ResumeTiming();
        s.stop();
        s.waitIdle(10);
    }
}
BENCHMARK(BM_StressStop)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(50);

} // namespace

BENCHMARK_MAIN();
