// One procfs snapshot folded into app groups, against one run of the process-status tool.
// Run with --benchmark_repetitions=10 --benchmark_report_aggregates_only=true for medians.
#include "platform/linux/procfs_source.h"
#include "platform/linux/ps_source.h"
#include "processes/app_group.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

using namespace tarvolo;

void procfsSnapshotAndBuild(benchmark::State& state)
{
    ProcfsSource source;
    source.prime(); // later snapshots measure against the previous one: no half-second wait
    const auto uid = static_cast<std::uint32_t>(::getuid());
    std::size_t processes = 0, groups = 0;
    for (auto _ : state) {
        auto rows = source.snapshot();
        auto built = AppGroup::build(rows, uid);
        processes = rows.size();
        groups = built.size();
        benchmark::DoNotOptimize(built);
    }
    state.counters["processes"] = static_cast<double>(processes);
    state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK(procfsSnapshotAndBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

void psToolRun(benchmark::State& state)
{
    PsSource source;
    std::size_t processes = 0;
    for (auto _ : state) {
        auto rows = source.snapshot();
        processes = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["processes"] = static_cast<double>(processes);
}
// The tool's own work happens in a child process, so only wall time is meaningful.
BENCHMARK(psToolRun)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
