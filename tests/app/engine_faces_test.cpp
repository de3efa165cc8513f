#include "app/composition_root.h"
#include "app/report.h"
#include "monitor/monitor.h"

#include "support/fixture_tree.h"
#include "support/qt_app.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Four processors, `busy` ticks of work on each of the first `n` over 100 ticks.
std::string statLines(unsigned long total, int n, unsigned long busy)
{
    std::string s = "cpu 0 0 0 0 0 0 0 0 0 0\n";
    for (int c = 0; c < 4; ++c)
        s += "cpu" + std::to_string(c) + " " + std::to_string(c < n ? busy : 0) + " 0 0 " +
             std::to_string(c < n ? total - busy : total) + " 0 0 0 0 0 0\n";
    return s;
}

// The report and the window run the same engine: over the same captured interval the report
// prints what a Monitor's tick and snapshot hold, figure for figure and verdict for verdict.
TEST(EngineFaces, TheReportAndAMonitorTickAgree)
{
    test::qtApp();
    test::FixtureTree t("procs_services");
    t.write("proc/stat", statLines(1000, 3, 0));
    const std::string after = statLines(1100, 3, 90); // three processors 90 % busy: heavy

    // The window's path: its monitor reads the counters before the interval, ticks after it.
    CompositionRoot windowWiring(CompositionRoot::Options{SystemRoot{t.root()}});
    windowWiring.processes()->prime();
    auto work = std::make_shared<ManualWorkQueue>();
    Monitor::Deps d = windowWiring.monitorDeps(std::make_shared<FakeWindows>());
    d.work = work;
    d.startTimer = false;
    d.snapshotAtStart = false;
    Monitor monitor(std::move(d));

    // The report's path over the same interval.
    CompositionRoot reportWiring(CompositionRoot::Options{SystemRoot{t.root()}});
    std::ostringstream out;
    ASSERT_EQ(runReport(reportWiring, ReportOptions{0, true}, out, std::cerr, [&](double) { t.write("proc/stat", after); }),
              0);
    const QJsonObject r = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();

    monitor.update();
    work->runAll();
    const MonitorState& s = monitor.state();
    ASSERT_EQ(s.tick, 1);
    ASSERT_TRUE(s.procsSeen);

    // The figures.
    const QJsonArray cores = r["cores"].toArray();
    ASSERT_EQ(cores.size(), static_cast<qsizetype>(s.cores.size()));
    for (std::size_t i = 0; i < s.cores.size(); ++i)
        EXPECT_DOUBLE_EQ(cores[static_cast<qsizetype>(i)].toObject()["busy"].toDouble(), s.cores[i]);
    EXPECT_DOUBLE_EQ(r["load"].toDouble(), s.now());
    EXPECT_EQ(r["level"].toString(), qs(std::string(name(levelOf(s.now())))));
    EXPECT_EQ(r["level"].toString(), "Heavy");
    EXPECT_DOUBLE_EQ(r["memoryUsed"].toDouble(), s.mem.first);
    EXPECT_DOUBLE_EQ(r["memoryTotal"].toDouble(), s.mem.second);
    EXPECT_DOUBLE_EQ(r["swapUsed"].toDouble(), s.swap);
    EXPECT_EQ(r["thermal"].toString(), qs(std::string(thermalName(s.thermal))));

    // The groups, in order, with their kinds and verdicts.
    const QJsonArray apps = r["apps"].toArray();
    const auto stuck = monitor.stuckServices();
    ASSERT_EQ(apps.size(), static_cast<qsizetype>(s.groups.size()));
    ASSERT_GT(apps.size(), 3);
    for (std::size_t i = 0; i < s.groups.size(); ++i) {
        const AppGroup& g = s.groups[i];
        const QJsonObject a = apps[static_cast<qsizetype>(i)].toObject();
        EXPECT_EQ(a["key"].toString(), qs(g.key));
        EXPECT_EQ(a["kind"].toString(), qs(std::string(raw(g.info().kind)))) << g.key;
        EXPECT_EQ(a["why"].toString(), qs(g.info().why)) << g.key;
        EXPECT_EQ(a["processes"].toInt(), static_cast<int>(g.pids.size())) << g.key;
        EXPECT_DOUBLE_EQ(a["cpu"].toDouble(), g.cpu) << g.key;
        EXPECT_DOUBLE_EQ(a["memKB"].toDouble(), g.memKB) << g.key;
        EXPECT_EQ(a["busy"].toBool(), s.hotSince.count(g.key) > 0) << g.key;
        EXPECT_EQ(a["stuck"].toBool(),
                  std::any_of(stuck.begin(), stuck.end(), [&](const AppGroup& x) { return x.key == g.key; }));
    }

    // The verdicts.
    EXPECT_EQ(r["headline"].toString(), qs(monitor.headline()));
    const auto findings = monitor.findings();
    const QJsonArray fs = r["findings"].toArray();
    ASSERT_EQ(fs.size(), static_cast<qsizetype>(findings.size()));
    for (std::size_t i = 0; i < findings.size(); ++i)
        EXPECT_EQ(fs[static_cast<qsizetype>(i)].toObject()["text"].toString(), qs(findings[i].text));
    const Health h = monitor.health();
    EXPECT_EQ(r["health"].toObject()["score"].toInt(), h.score);
    EXPECT_EQ(r["health"].toObject()["label"].toString(), qs(h.label));
    EXPECT_EQ(r["health"].toObject()["factors"].toArray().size(), static_cast<qsizetype>(h.factors.size()));
    EXPECT_EQ(r["insight"].toString(), qs(monitor.insight()));
}

} // namespace
} // namespace tarvolo
