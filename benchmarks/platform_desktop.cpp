// What the desktop integration costs: reading the installed applications, naming every process
// of a refresh after its application (first refresh and cached ones), and listing the running
// applications for the relief sheet.
// Run with --benchmark_repetitions=10 --benchmark_report_aggregates_only=true for medians.
#include "platform/desktop_catalog.h"
#include "platform/desktop_entry.h"
#include "platform/linux/desktop_identity.h"
#include "platform/linux/linux_running_apps.h"
#include "platform/linux/procfs_source.h"
#include "processes/app_group.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

using namespace tarvolo;

// A full read of this machine's XDG folders (every refresh after a folder changed pays this).
void catalogScan(benchmark::State& state)
{
    std::size_t apps = 0;
    for (auto _ : state) {
        DesktopCatalog catalog(XdgDirs::fromEnvironment());
        apps = catalog.apps()->all().size();
    }
    state.counters["apps"] = static_cast<double>(apps);
}
BENCHMARK(catalogScan)->Unit(benchmark::kMillisecond);

// One desktop file of n empty groups (the shape that made parsing quadratic): 256 KiB holds about
// 37,000 of them, the most a file the catalogue reads can have.
void parseManyGroups(benchmark::State& state)
{
    std::string text = "[Desktop Entry]\nType=Application\nName=Many\nExec=many\n";
    for (int g = 0; g < state.range(0); ++g)
        text += "[G" + std::to_string(g) + "]\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(DesktopEntry::parse(text));
    state.counters["KiB"] = static_cast<double>(text.size()) / 1024;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(parseManyGroups)->RangeMultiplier(4)->Range(512, 32768)->Complexity()->Unit(benchmark::kMillisecond);

// One refresh's grouping with identities: `cached` reuses the answers of the previous refresh,
// as the monitor does for processes that are still running.
void groupWithIdentity(benchmark::State& state)
{
    const bool cached = state.range(0) != 0;
    const auto uid = static_cast<std::uint32_t>(::getuid());
    ProcfsSource source;
    source.prime();
    auto rows = source.snapshot();
    auto catalog = std::make_shared<DesktopCatalog>(XdgDirs::fromEnvironment());
    auto identity = std::make_shared<DesktopIdentity>(catalog, SystemRoot{}, uid);
    auto lookup = DesktopIdentity::lookup(identity);
    for (auto _ : state) {
        if (!cached) {
            state.PauseTiming();
            identity = std::make_shared<DesktopIdentity>(catalog, SystemRoot{}, uid);
            lookup = DesktopIdentity::lookup(identity);
            state.ResumeTiming();
        }
        auto groups = AppGroup::build(rows, uid, lookup);
        benchmark::DoNotOptimize(groups);
    }
    state.counters["processes"] = static_cast<double>(rows.size());
}
BENCHMARK(groupWithIdentity)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void runningAppsList(benchmark::State& state)
{
    LinuxRunningApps apps({});
    std::size_t n = 0;
    for (auto _ : state)
        n = apps.list().size();
    state.counters["apps"] = static_cast<double>(n);
}
BENCHMARK(runningAppsList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
