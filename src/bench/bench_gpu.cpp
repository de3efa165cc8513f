#include "bench/bench.h"

#include "bench/opencl_device.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace tarvolo::Bench {

namespace {

// Four independent single-precision fma chains per work item; the sum is stored so that no
// chain can be dropped. 2^20 items x 2048 passes x 4 fmas x 2 operations = 2^34 operations.
constexpr const char* kShader = R"(
__kernel void fmaBench(__global float* out)
{
    uint id = (uint)get_global_id(0);
    float a = (float)id * 0.0000001f;
    float b = a + 0.1f;
    float c = a + 0.2f;
    float d = a + 0.3f;
    for (int i = 0; i < 2048; i++) {
        a = fma(a, 0.9999f, 0.0001f);
        b = fma(b, 0.9999f, 0.0001f);
        c = fma(c, 0.9999f, 0.0001f);
        d = fma(d, 0.9999f, 0.0001f);
    }
    out[id] = a + b + c + d;
}
)";

constexpr std::size_t kItems = 1'048'576;
constexpr std::size_t kBufferBytes = kItems * sizeof(float);
constexpr double kOperations = 17'179'869'184.0;
constexpr std::size_t kMaxGroup = 256;
constexpr int kTimedRuns = 5;

GpuResult unavailable() { return {0, 0, "Unavailable", 0}; }

// At most 256 and at most what the kernel allows. OpenCL 1.2 needs the groups to tile the grid
// exactly, so a size that does not divide 2^20 falls to the largest power of two below it.
std::size_t groupSize(std::size_t kernelMax)
{
    std::size_t g = std::min(kernelMax, kMaxGroup);
    if (g == 0)
        return 1;
    if (kItems % g != 0)
        g = std::bit_floor(g);
    return g;
}

} // namespace

std::string_view shader() { return kShader; }

std::int64_t gpuScore(double gflops) { return static_cast<std::int64_t>(gflops / m1GPUGflops * 1000); }

GpuResult gpu(GpuDevice& device)
{
    if (!device.open() || !device.makeQueue() || !device.compile(kShader) || !device.makeKernel("fmaBench"))
        return unavailable();
    std::size_t kernelMax = device.maxGroupSize();
    if (kernelMax == 0)
        return unavailable();
    if (!device.makeBuffer(kBufferBytes))
        return {0, 0, device.name(), 0};

    const std::size_t group = groupSize(kernelMax);
    device.run(kItems, group); // warm-up: compiles lazily, wakes the clocks; its time is discarded
    std::vector<double> kept;
    for (int i = 0; i < kTimedRuns; ++i) {
        double t = device.run(kItems, group);
        if (t > 0)
            kept.push_back(t);
    }
    double best = kept.empty() ? 1.0 : *std::min_element(kept.begin(), kept.end());
    double gflops = kOperations / best / 1e9;
    return {gpuScore(gflops), gflops, device.name(), device.coreCount()};
}

GpuResult gpu()
{
    OpenClDevice device(OpenClDevice::typeFromEnvironment());
    return gpu(device);
}

std::int64_t gpuCoreCount()
{
    OpenClDevice device(OpenClDevice::typeFromEnvironment());
    return device.open() ? device.coreCount() : 0;
}

Scores run()
{
    auto [single, multi] = cpu();
    GpuResult g = gpu();
    Scores s;
    s.single = single;
    s.multi = multi;
    s.gpu = g.score;
    s.gflops = g.gflops;
    s.gpuName = g.name;
    s.gpuCores = g.cores;
    s.date = secondsSince2001();
    return s;
}

} // namespace tarvolo::Bench
