#include "app/bench_command.h"

#include "app/composition_root.h"

#include "bench/bench.h"
#include "bench/stress.h"
#include "platform/clusters.h"
#include "platform/sys.h"
#include "processes/platform_profile.h"

#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>

namespace tarvolo {

namespace {

std::string fmt(const char* f, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

} // namespace

bool wantsBenchCommand(const CommandLine& cl) { return cl.benchmark || !cl.stress.isEmpty(); }

int runBenchCommand(CompositionRoot& wiring, const CommandLine& cl, std::ostream& out)
{
    if (cl.benchmark)
        return runBenchmarkCommand(out, *wiring.settings(), &Bench::run);
    return runStressCommand(cl.stress == QStringLiteral("max"), cl.stressSeconds, out);
}

void printScores(const Scores& s, std::ostream& out)
{
    std::string gpuTitle(PlatformProfile::current().text(Wording::gpuScoreTitle));
    out << "CPU single-core:  " << s.single << "\n"
        << "CPU multi-core:   " << s.multi << "\n"
        << gpuTitle << ":" << std::string(gpuTitle.size() < 17 ? 17 - gpuTitle.size() : 1, ' ') << s.gpu << "\n"
        << s.gpuName;
    if (s.gpuCores > 0)
        out << " \u00b7 " << s.gpuCores << "-core GPU";
    out << " \u00b7 " << fmt("%.1f", s.gflops / 1000) << " TFLOPS measured (" << fmt("%.1f", s.gflops)
        << " gflops)\n"
        << "1000 = an Apple M1 (one performance core for single-core; the 8-core GPU for GPU).\n";
}

int runBenchmarkCommand(std::ostream& out, SettingsStore& settings, const std::function<Scores()>& benchmark)
{
    out << "Running the benchmark (about 5 seconds; close heavy apps for the fairest result)\u2026" << std::endl;
    Scores s = benchmark();
    printScores(s, out);
    auto stored = encodeScores(s);
    settings.set("scores", stored.value_or(std::string()));
    if (!stored) {
        out << "The result could not be stored.\n";
        return 1;
    }
    return 0;
}

int runStressCommand(bool max, double seconds, std::ostream& out, const std::function<void(double)>& wait)
{
    Stress stress;
    std::string mode;
    if (max) {
        int n = Sys::activeProcessors();
        stress.start(n, Stress::Qos::userInteractive);
        mode = "Max load: all " + std::to_string(n) + " cores";
    } else {
        CoreClusters c = readClusters(SystemRoot{});
        stress.start(1, Stress::Qos::background, c.split() ? c.efficiency : std::vector<int>{});
        mode = "Light load: 1 background thread";
    }
    out << mode << " \u2014 " << fmt("%g", seconds) << "s" << std::endl;
    if (wait)
        wait(seconds);
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stress.stop();
    stress.waitIdle(10);
    out << "Load stopped." << std::endl;
    return 0;
}

} // namespace tarvolo
