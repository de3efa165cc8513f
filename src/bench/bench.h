#pragma once
#include "bench/gpu_device.h"
#include "bench/scores.h"
#include "platform/clock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace tarvolo::Bench {

// One step is an xorshift update of a 64-bit state and a multiply-add on a double; work is done
// and counted in batches. 1000 on every score is an Apple M1: one performance core for the CPU
// scores, its 8-core GPU for the GPU score.
inline constexpr double m1CoreOpsPerSec = 430'000'000.0;
inline constexpr double m1GPUGflops = 820.0;
inline constexpr std::int64_t batchSteps = 1'000'000;
inline constexpr double measureSeconds = 1.5;
inline constexpr std::uint64_t singleSeed = 7;
inline constexpr std::uint64_t multiSeed = 11; // thread i uses multiSeed + i

// `count` steps from `seed`: the final state plus the value's bit pattern. count >= 0.
std::uint64_t work(std::int64_t count, std::uint64_t seed);

// Steps per second on the calling thread over at least `seconds` (at least one batch).
double runThread(double seconds, std::uint64_t seed);
double runThread(double seconds, std::uint64_t seed, const Clock& clock);

// A rate in steps per second (or gflops) on the 1000 = M1 scale, truncated toward zero.
std::int64_t cpuScore(double stepsPerSecond);
std::int64_t gpuScore(double gflops);

// Runs `threads` measurements at once, thread i with seed multiSeed + i, and sums their rates.
using ThreadRun = std::function<double(double seconds, std::uint64_t seed)>;
double allProcessors(int threads, double seconds, const ThreadRun& run);

// Processors this process may run on: its affinity mask, else the online count, at least 1.
int activeProcessors();

// (single, multi): one thread, then one thread per active processor. Takes about 3 seconds.
std::pair<std::int64_t, std::int64_t> cpu();

struct GpuResult {
    std::int64_t score = 0;
    double gflops = 0;
    std::string name;
    std::int64_t cores = 0;
};

// The fmaBench kernel over 2^20 work items: one warm-up run, then the best of five.
GpuResult gpu(GpuDevice& device);
// The OpenCL C source of the fmaBench kernel, compiled at run time.
std::string_view shader();
GpuResult gpu(); // the system's default GPU through OpenCL
// Compute units of the system's default GPU; 0 without one.
std::int64_t gpuCoreCount();

// The whole benchmark: the CPU, then the GPU, stamped when both are done.
Scores run();

} // namespace tarvolo::Bench
