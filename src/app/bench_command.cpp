/*
 * Runs the two headless commands, --benchmark and --stress. runBenchCommand picks one from the
 * parsed command line. The benchmark path calls the scores function it is given, prints the scores
 * as text or JSON, encodes them and writes them to the settings store under "scores"; a failure to
 * encode or save makes the exit status 1. The stress path starts a load, waits the requested
 * seconds through a wait that can be replaced, then stops the load and waits for it to go idle.
 */
#include "app/bench_command.h"

#include "app/composition_root.h"

#include "bench/bench.h"
#include "bench/stress.h"
#include "platform/clusters.h"
#include "platform/sys.h"
#include "processes/platform_profile.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>

namespace tarvolo {

namespace {

// snprintf keeps the output within the 64-byte buffer and cuts off anything longer. Callers pass
// one value with %.1f or %g.
std::string fmt(const char* f, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

} // namespace

bool wantsBenchCommand(const CommandLine& cl) { return cl.benchmark || !cl.stress.isEmpty(); }

int runBenchCommand(CompositionRoot& wiring, const CommandLine& cl, std::ostream& out, std::ostream& err)
{
    // --benchmark takes precedence over --stress if both are set.
    if (cl.benchmark)
        return runBenchmarkCommand(out, err, *wiring.settings(), &Bench::run, cl.json);
    // Any stress value other than "max" runs the light load; the parser accepts only light or max.
    return runStressCommand(cl.stress == QStringLiteral("max"), cl.stressSeconds, out);
}

void printScores(const Scores& s, std::ostream& out)
{
    std::string gpuTitle(PlatformProfile::current().text(Wording::gpuScoreTitle));
    out << "CPU single-core:  " << s.single << "\n"
        << "CPU multi-core:   " << s.multi << "\n"
        << gpuTitle << ":" << std::string(gpuTitle.size() < 17 ? 17 - gpuTitle.size() : 1, ' ') << s.gpu << "\n"
        << s.gpuName;
    // The core count is printed only when it is positive.
    if (s.gpuCores > 0)
        out << " \u00b7 " << s.gpuCores << "-core GPU";
    // gflops / 1000 gives TFLOPS: 2600 gflops prints 2.6.
    out << " \u00b7 " << fmt("%.1f", s.gflops / 1000) << " TFLOPS measured (" << fmt("%.1f", s.gflops)
        << " gflops)\n"
        << "1000 = an Apple M1 (one performance core for single-core; the 8-core GPU for GPU).\n";
}

std::string scoresJson(const Scores& s)
{
    // The stored encoding is the base of the JSON, so both carry the same keys. A record that
    // cannot be encoded gives an empty string, which the caller does not print.
    auto stored = encodeScores(s);
    if (!stored)
        return {};
    QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(*stored)).object();
    // s.date + unixFrom2001 is treated as Unix seconds and multiplied by 1000 for milliseconds.
    // The clamp keeps the cast to qint64 in range for extreme dates.
    const double ms = std::clamp(std::round((s.date + unixFrom2001) * 1000), -1e15, 1e15);
    o.insert(QStringLiteral("isoDate"),
             QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), Qt::UTC).toString(Qt::ISODateWithMs));
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

int runBenchmarkCommand(std::ostream& out, std::ostream& err, SettingsStore& settings,
                        const std::function<Scores()>& benchmark, bool json)
{
    if (!json)
        out << "Running the benchmark (about 5 seconds; close heavy apps for the fairest result)\u2026" << std::endl;
    Scores s = benchmark();
    if (json) {
        if (std::string j = scoresJson(s); !j.empty())
            out << j << "\n";
    } else
        printScores(s, out);
    auto stored = encodeScores(s);
    // The store is written before either failure is reported; a result that cannot be encoded is
    // written as an empty string.
    const bool saved = settings.set("scores", stored.value_or(std::string()));
    if (!stored) {
        (json ? err : out) << "The result could not be stored.\n";
        return 1;
    }
    if (!saved) {
        const std::string where = settings.location();
        // Flushes the scores first, so they appear before the error when both streams reach one
        // terminal.
        out.flush();
        err << "tarvolo: the result could not be saved" << (where.empty() ? std::string() : " to " + where)
            << ", so it will not be shown next time." << std::endl;
        return 1;
    }
    return 0;
}

int runStressCommand(bool max, double seconds, std::ostream& out, const std::function<void(double)>& wait)
{
    Stress stress;
    std::string mode;
    if (max) {
        // Max load runs one thread per active processor at userInteractive.
        int n = Sys::activeProcessors();
        stress.start(n, Stress::Qos::userInteractive);
        mode = "Max load: all " + std::to_string(n) + " cores";
    } else {
        CoreClusters c = readClusters(SystemRoot{});
        // When the clusters split into kinds, the light thread gets the efficiency cores;
        // otherwise an empty list is passed.
        stress.start(1, Stress::Qos::background, c.split() ? c.efficiency : std::vector<int>{});
        mode = "Light load: 1 background thread";
    }
    out << mode << " \u2014 " << fmt("%g", seconds) << "s" << std::endl;
    // A supplied wait replaces the real sleep, so tests take no real time.
    if (wait)
        wait(seconds);
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stress.stop();
    // "Load stopped." is printed only after waitIdle(10) returns.
    stress.waitIdle(10);
    out << "Load stopped." << std::endl;
    return 0;
}

} // namespace tarvolo
