#include "app/report.h"

#include "support/fixture_tree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace tarvolo;
using tarvolo::test::FixtureTree;

namespace {

QJsonObject jsonReport(const ReportOptions& o, const std::function<void(double)>& wait = {})
{
    std::ostringstream out;
    EXPECT_EQ(runReport(o, out, wait), 0);
    auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()));
    EXPECT_TRUE(doc.isObject()) << out.str();
    return doc.object();
}

std::string statLines(int n, int busyCpu, unsigned long step)
{
    std::string s;
    for (int c = 0; c < n; ++c) {
        unsigned long busy = c == busyCpu ? step : 0;
        s += "cpu" + std::to_string(c) + " " + std::to_string(busy) + " 0 0 " + std::to_string(step - busy) +
             " 0 0 0 0 0 0\n";
    }
    return s;
}

} // namespace

TEST(Report, HybridMachineLabelsEfficiencyCoresFirst)
{
    FixtureTree t("intel_hybrid");
    t.write("proc/stat", statLines(20, -1, 100));
    ReportOptions o{SystemRoot{t.root()}, 0.01, true};
    // During the interval only cpu13 (the second efficiency core) works.
    auto r = jsonReport(o, [&](double) { t.write("proc/stat", statLines(20, 13, 200)); });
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
    runReport(ReportOptions{SystemRoot{t.root()}, 0.0, false}, out, [](double) {});
    EXPECT_NE(out.str().find("Processor:    ?"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Thermals:     unknown"), std::string::npos);
}

// Loads one processor with a stress-ng child of our own and reads the live machine.
TEST(Report, LiveLoadShowsOnItsProcessor)
{
    if (access("/usr/bin/stress-ng", X_OK) != 0)
        GTEST_SKIP() << "stress-ng is not installed";
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    ASSERT_GE(n, 2);
    int cpu = static_cast<int>(std::min(n - 1, 2L));
    std::string taskset = std::to_string(cpu);
    const char* argv[] = {"stress-ng", "--cpu", "1", "--taskset", taskset.c_str(), "--timeout", "20s", "--quiet",
                          nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/usr/bin/stress-ng", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));

    auto r = jsonReport(ReportOptions{SystemRoot{}, 1.5, true});
    kill(child, SIGTERM); // our own child, started above
    int status = 0;
    waitpid(child, &status, 0);

    auto cores = r["cores"].toArray();
    ASSERT_GT(cores.size(), cpu);
    std::vector<double> others;
    for (int i = 0; i < cores.size(); ++i)
        if (i != cpu)
            others.push_back(cores[i].toObject()["busy"].toDouble());
    std::sort(others.begin(), others.end());
    EXPECT_GT(cores[cpu].toObject()["busy"].toDouble(), 0.8);
    // Other tests may run beside this one; most other processors still sit far below.
    EXPECT_LT(others[others.size() / 2], 0.6);
}
