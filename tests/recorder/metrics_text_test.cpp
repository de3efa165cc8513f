#include "recorder/metrics_text.h"

#include "support/run_program.h"
#include "support/test_children.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tarvolo {
namespace {

MetricValues someValues()
{
    Reading r;
    r.cores = {0.9, 0.8};
    r.load = 0.85;
    r.health.score = 40;
    r.groups.push_back({"render \"final\" \\ pass\ntwo", "A renderer", "", Kind::yourApp, 3, 170, 2048, true, false});
    r.groups.push_back({"bad\xFFname", "Odd \xFE title", "", Kind::other, 1, 20, 10, false, true});
    r.findings.emplace_back("flame", NamedColor::red, "render is the busiest.");
    MetricSet set("1.2.3");
    set.add(r, {0, 0, 0, 8, 2}, 0, 10);
    RecorderFigures f;
    f.samples = 7;
    f.lostSamples = 1;
    f.sampleSeconds = 0.019;
    f.storeBytes = 40960;
    f.notifications["sustainedLoad"] = 2;
    return set.values(f);
}

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST(MetricsText, OpenMetricsNamesFamiliesWithUnitsAndEndsWithEof)
{
    const std::string om = metricsText(someValues(), MetricsFormat::openMetrics);
    EXPECT_TRUE(om.ends_with("\n# EOF\n"));
    EXPECT_TRUE(has(om, "# TYPE tarvolo_app_cpu_seconds counter\n# UNIT tarvolo_app_cpu_seconds seconds\n"));
    EXPECT_TRUE(has(om, "# TYPE tarvolo_build info\n"));
    EXPECT_TRUE(has(om, "tarvolo_build_info{version=\"1.2.3\"} 1\n"));
    EXPECT_TRUE(has(om, "# TYPE tarvolo_load_level stateset\n"));
    EXPECT_TRUE(has(om, "tarvolo_load_level{tarvolo_load_level=\"maxed\"} 1\n"));
    EXPECT_TRUE(has(om, "tarvolo_load_level{tarvolo_load_level=\"heavy\"} 0\n"));
    EXPECT_TRUE(has(om, "tarvolo_heavy_load_seconds_total 10\n"));
    EXPECT_TRUE(has(om, "tarvolo_app_cpu_seconds_total{app=\"render \\\"final\\\" \\\\ pass two\",kind=\"yourApp\"} 17\n"))
        << om;
    EXPECT_TRUE(has(om, "tarvolo_app_stuck{app=\"bad\xEF\xBF\xBDname\",kind=\"other\"} 1\n"));
    EXPECT_TRUE(has(om, "tarvolo_notifications_total{reason=\"sustainedLoad\"} 2\n"));
    EXPECT_TRUE(has(om, "tarvolo_recorder_sample_duration_seconds 0.019\n"));
}

TEST(MetricsText, PrometheusTextNamesCountersByTheirSamplesAndHasNoEof)
{
    const std::string prom = metricsText(someValues(), MetricsFormat::prometheus);
    EXPECT_FALSE(has(prom, "# EOF"));
    EXPECT_FALSE(has(prom, "# UNIT"));
    EXPECT_TRUE(has(prom, "# TYPE tarvolo_app_cpu_seconds_total counter\n"));
    EXPECT_TRUE(has(prom, "# TYPE tarvolo_build_info gauge\n"));
    EXPECT_TRUE(has(prom, "# TYPE tarvolo_load_level gauge\n"));
}

TEST(MetricsText, BeforeTheFirstSampleOnlyTheRecordersOwnFiguresAreShown)
{
    const std::string om = metricsText(MetricSet("1.0").values({}), MetricsFormat::openMetrics);
    EXPECT_TRUE(has(om, "tarvolo_build_info"));
    EXPECT_FALSE(has(om, "tarvolo_load_ratio"));
    EXPECT_FALSE(has(om, "tarvolo_app"));
}

// Prometheus's own checker reads what we write, hostile names included. It reads the Prometheus
// text only; the OpenMetrics text is read by a real Prometheus in the end-to-end test.
TEST(MetricsText, PromtoolAcceptsThePrometheusText)
{
    if (!test::onPath("promtool"))
        GTEST_SKIP() << "promtool is not installed (Debian's prometheus package)";
    const auto file = std::filesystem::temp_directory_path() / ("tarvolo-metrics-" + std::to_string(::getpid()));
    std::ofstream(file) << metricsText(someValues(), MetricsFormat::prometheus);
    const test::Ran r = test::runProgram({"sh", "-c", "promtool check metrics < \"$0\"", file.string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out + r.err, "") << "lint findings";
    std::filesystem::remove(file);
}

} // namespace
} // namespace tarvolo
