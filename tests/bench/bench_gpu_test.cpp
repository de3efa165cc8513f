/*
 * Exercises Bench::gpu through a scripted GpuDevice, whose setup steps can be made to fail one at
 * a time and whose run() hands back queued times, and once through a real OpenCL device. Each test
 * builds a fresh device, calls Bench::gpu, and then checks two things: the GpuResult, and what the
 * device recorded (the compiled source, the kernel name, the buffer size and every (items, group)
 * launch). Tests that set TARVOLO_OPENCL_DEVICE unset it again, so later tests see the default
 * device type.
 */
#include "bench/bench.h"
#include "bench/opencl_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <vector>

using namespace tarvolo;

namespace {

// A device that fails at a chosen step and hands out scripted run times.
class ScriptedDevice : public GpuDevice {
public:
    // Each value names the call that reports failure when failAt equals it; none lets every step
    // succeed.
    enum Step { none, atOpen, atQueue, atCompile, atKernel, atGroup, atBuffer };

    bool open() override { return step(atOpen); }
    std::string name() const override { return "Test GPU"; }
    bool makeQueue() override { return step(atQueue); }
    bool compile(std::string_view source) override
    {
        compiled = std::string(source);
        return step(atCompile);
    }
    bool makeKernel(const char* function) override
    {
        kernelName = function;
        return step(atKernel);
    }
    // A zero group size is how atGroup fails, because this call returns a size rather than a bool.
    std::size_t maxGroupSize() override { return failAt == atGroup ? 0 : kernelMax; }
    bool makeBuffer(std::size_t bytes) override
    {
        bufferBytes = bytes;
        return step(atBuffer);
    }
    // Records each launch. Once the queued times run out it returns 0, a run that the third timing
    // case shows is skipped.
    double run(std::size_t items, std::size_t g) override
    {
        runs.push_back({items, g});
        if (times.empty())
            return 0;
        double t = times.front();
        times.pop_front();
        return t;
    }
    std::int64_t coreCount() override { return 10; }

    Step failAt = none;
    std::size_t kernelMax = 1024;
    std::deque<double> times;
    std::string compiled, kernelName;
    std::size_t bufferBytes = 0;
    std::vector<std::pair<std::size_t, std::size_t>> runs;

private:
    bool step(Step s) const { return failAt != s; }
};

} // namespace

TEST(BenchGpu, EveryEarlyFailureIsUnavailable)
{
    using S = ScriptedDevice;
    for (S::Step s : {S::atOpen, S::atQueue, S::atCompile, S::atKernel, S::atGroup}) {
        ScriptedDevice d;
        d.failAt = s;
        Bench::GpuResult r = Bench::gpu(d);
        EXPECT_EQ(r.name, "Unavailable") << s;
        EXPECT_EQ(r.score, 0);
        EXPECT_EQ(r.gflops, 0);
        EXPECT_EQ(r.cores, 0);
        EXPECT_TRUE(d.runs.empty());
    }
}

TEST(BenchGpu, NoBufferKeepsTheDeviceName)
{
    ScriptedDevice d;
    d.failAt = ScriptedDevice::atBuffer;
    Bench::GpuResult r = Bench::gpu(d);
    // Failing at the buffer step still reports the device name, while every figure stays zero.
    EXPECT_EQ(r.name, "Test GPU");
    EXPECT_EQ(r.score, 0);
    EXPECT_EQ(r.gflops, 0);
    EXPECT_EQ(r.cores, 0);
    EXPECT_TRUE(d.runs.empty());
}

TEST(BenchGpu, WarmsUpThenKeepsTheBestOfFiveTimedRuns)
{
    struct Case {
        std::deque<double> times; // warm-up first
        double gflops;
        std::int64_t score;
    };
    // Expected gflops are 17.179869184 divided by the shortest timed run, and the score puts 820
    // gflops at 1000. For example, 17.179869184 / 0.02095 ≈ 820.0 scores 1000, half that rate
    // scores 500, and 0.1 s gives 171.8 gflops, which is 209.5, truncated to 209.
    const Case cases[] = {
        {{0.001, 0.03, 0.02095, 0.05, 0.04, 0.06}, 17.179869184 / 0.02095, 1000},
        {{0.001, 0.0419, 0.0419, 0.0419, 0.0419, 0.0419}, 17.179869184 / 0.0419, 500},
        // Failed runs (0) are skipped; the warm-up's time never counts however short.
        {{0.0001, 0, 0.1, 0, 0, 0}, 171.79869184, 209},
        // No run could be timed: the best time counts as one second.
        {{}, 17.179869184, 20},
    };
    for (const Case& c : cases) {
        ScriptedDevice d;
        d.times = c.times;
        Bench::GpuResult r = Bench::gpu(d);
        EXPECT_NEAR(r.gflops, c.gflops, 1e-9);
        EXPECT_EQ(r.score, c.score);
        EXPECT_EQ(r.name, "Test GPU");
        EXPECT_EQ(r.cores, 10);
        // Six launches: one warm-up plus five timed runs, whatever times came back.
        EXPECT_EQ(d.runs.size(), 6u);
    }
}

TEST(BenchGpu, LaunchesTheFmaKernelOverTwoToTheTwentyItems)
{
    // As the cases show, the group launched is 256, capped to the largest power of two not above
    // the kernel's maximum; 192 gives 128.
    for (auto [kernelMax, group] : std::vector<std::pair<std::size_t, std::size_t>>{
             {1024, 256}, {256, 256}, {64, 64}, {192, 128}, {1, 1}}) {
        ScriptedDevice d;
        d.kernelMax = kernelMax;
        Bench::gpu(d);
        ASSERT_FALSE(d.runs.empty());
        EXPECT_EQ(d.runs.front(), std::make_pair(std::size_t{1'048'576}, group)) << kernelMax;
        // Four bytes for each of the 1,048,576 items.
        EXPECT_EQ(d.bufferBytes, 4'194'304u);
        EXPECT_EQ(d.kernelName, "fmaBench");
        EXPECT_EQ(d.compiled, std::string(Bench::shader()));
    }
}

TEST(BenchGpu, ScoresTruncate)
{
    // 819.99 × 1000 / 820 is 999.98, which truncates to 999.
    EXPECT_EQ(Bench::gpuScore(819.99), 999);
    EXPECT_EQ(Bench::gpuScore(820), 1000);
    EXPECT_EQ(Bench::gpuScore(0), 0);
}

// The real kernel through OpenCL. Where the machine has no GPU, the environment variable lets
// a CPU device (PoCL, installed by scripts/setup --tests) stand in, so the path always runs.
TEST(BenchGpu, RunsTheKernelOnARealDevice)
{
    OpenClDevice probe(OpenClDevice::Type::gpu);
    const bool haveGpu = probe.open();
    // Without a GPU, the variable makes Bench::gpu pick a CPU device; it is cleared straight after
    // so no other test inherits it.
    if (!haveGpu)
        setenv("TARVOLO_OPENCL_DEVICE", "cpu", 1);
    Bench::GpuResult r = Bench::gpu();
    unsetenv("TARVOLO_OPENCL_DEVICE");
    ASSERT_NE(r.name, "Unavailable") << "no OpenCL device: run scripts/setup --tests (pocl-opencl-icd)";
    EXPECT_FALSE(r.name.empty());
    EXPECT_GT(r.gflops, 0);
    EXPECT_LT(r.gflops, 1e6);
    // A measured time, not the stand-in second of a run that could not be timed.
    EXPECT_NE(r.gflops, 17.179869184);
    EXPECT_EQ(r.score, Bench::gpuScore(r.gflops));
    if (!haveGpu) {
        EXPECT_EQ(r.cores, 0); // a CPU device has no GPU cores
    }
}

TEST(BenchGpu, AnEnvironmentVariableLetsACpuDeviceStandIn)
{
    unsetenv("TARVOLO_OPENCL_DEVICE");
    // Only the exact value "cpu" selects a CPU device; unset or any other text falls back to the
    // GPU.
    EXPECT_EQ(OpenClDevice::typeFromEnvironment(), OpenClDevice::Type::gpu);
    setenv("TARVOLO_OPENCL_DEVICE", "cpu", 1);
    EXPECT_EQ(OpenClDevice::typeFromEnvironment(), OpenClDevice::Type::cpu);
    setenv("TARVOLO_OPENCL_DEVICE", "anything", 1);
    EXPECT_EQ(OpenClDevice::typeFromEnvironment(), OpenClDevice::Type::gpu);
    unsetenv("TARVOLO_OPENCL_DEVICE");
}
