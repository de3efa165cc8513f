#include "app/composition_root.h"
#include "app/report.h"

#include "support/fixture_tree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sstream>

#include <gtest/gtest.h>

using namespace tarvolo;
using tarvolo::test::FixtureTree;

namespace {

QJsonObject jsonReport(const std::string& root, const ReportOptions& o, const std::function<void(double)>& wait = {})
{
    std::ostringstream out;
    CompositionRoot wiring(CompositionRoot::Options{SystemRoot{root}});
    EXPECT_EQ(runReport(wiring, o, out, wait), 0);
    auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()));
    EXPECT_TRUE(doc.isObject()) << out.str();
    return doc.object();
}

// Every processor idle for `idle` ticks, except `busyCpu`, which was busy for `busy` ticks instead.
std::string statLines(int n, int busyCpu, unsigned long idle, unsigned long busy = 0)
{
    std::string s;
    for (int c = 0; c < n; ++c)
        s += "cpu" + std::to_string(c) + " " + std::to_string(c == busyCpu ? busy : 0) + " 0 0 " +
             std::to_string(c == busyCpu ? 0 : idle) + " 0 0 0 0 0 0\n";
    return s;
}

} // namespace

TEST(Report, HybridMachineLabelsEfficiencyCoresFirst)
{
    FixtureTree t("intel_hybrid");
    t.write("proc/stat", statLines(20, -1, 0));
    ReportOptions o{0.01, true};
    // During the interval only cpu13 (the second efficiency core) works.
    auto r = jsonReport(t.root(), o, [&](double) { t.write("proc/stat", statLines(20, 13, 100, 100)); });
    EXPECT_EQ(r["chip"].toString(), "12th Gen Intel(R) Core(TM) i7-12700H");
    EXPECT_EQ(r["efficiencyCores"].toInt(), 8);
    EXPECT_EQ(r["performanceCores"].toInt(), 12);
    EXPECT_EQ(r["thermal"].toString(), "fair");
    auto cores = r["cores"].toArray();
    ASSERT_EQ(cores.size(), 20);
    EXPECT_EQ(cores[0].toObject()["label"].toString(), "E1");
    EXPECT_EQ(cores[8].toObject()["label"].toString(), "P1");
    EXPECT_EQ(cores[1].toObject()["busy"].toDouble(), 1.0); // E2 = cpu13
    EXPECT_DOUBLE_EQ(r["load"].toDouble(), 1.0 / 20);
    EXPECT_EQ(r["level"].toString(), "Idle");
    EXPECT_EQ(r["loadAverage"].toArray().size(), 3);
}

TEST(Report, PlainTextOnAnEmptyRootFallsBack)
{
    FixtureTree t;
    std::ostringstream out;
    CompositionRoot wiring(CompositionRoot::Options{SystemRoot{t.root()}});
    runReport(wiring, ReportOptions{0.0, false}, out, [](double) {});
    EXPECT_NE(out.str().find("Processor:    ?"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Thermals:     unknown"), std::string::npos);
}
