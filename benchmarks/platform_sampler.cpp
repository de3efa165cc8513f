// Cost of one sampler tick against the bare read+parse of /proc/stat, and one probe round.
#include "platform/cpu_reader.h"
#include "platform/linux/linux_probes.h"
#include "platform/proc_stat.h"
#include "platform/text_file.h"

#include <benchmark/benchmark.h>

using namespace tarvolo;

static void BM_ReadAndParseProcStat(benchmark::State& state)
{
    std::string text;
    std::vector<CpuTicks> lines;
    const std::string path = SystemRoot{}.proc("stat");
    for (auto _ : state) {
        readTextInto(path, text);
        benchmark::DoNotOptimize(parseProcStat(text, lines));
    }
}
BENCHMARK(BM_ReadAndParseProcStat);

static void BM_CPUReaderSample(benchmark::State& state)
{
    CPUReader reader;
    reader.sample();
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.sample());
}
BENCHMARK(BM_CPUReaderSample);

// What a visible tick reads besides the sample: memory, load averages, swap, thermal state.
static void BM_ProbeRound(benchmark::State& state)
{
    LinuxProbes probes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(probes.memory());
        benchmark::DoNotOptimize(probes.loadAvg());
        benchmark::DoNotOptimize(probes.swapUsed());
        benchmark::DoNotOptimize(probes.thermal());
    }
}
BENCHMARK(BM_ProbeRound);

BENCHMARK_MAIN();
