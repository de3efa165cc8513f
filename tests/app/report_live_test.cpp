#include "app/composition_root.h"
#include "app/report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace tarvolo;

namespace {

std::vector<double> busyOf(double interval)
{
    std::ostringstream out;
    CompositionRoot wiring(CompositionRoot::Options{});
    runReport(wiring, ReportOptions{interval, true}, out, std::cerr);
    std::vector<double> v;
    for (const auto& c : QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object()["cores"].toArray())
        v.push_back(c.toObject()["busy"].toDouble());
    return v;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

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
    // On a machine that is busy already the idle processors cannot be told apart.
    bool quiet = median(busyOf(0.5)) < 0.3;
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/usr/bin/stress-ng", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));

    // A loaded machine can take seconds to start its worker: measured again until it shows.
    auto cores = busyOf(1.5);
    for (int again = 0; again < 5 && cores.size() > static_cast<std::size_t>(cpu) && !(cores[static_cast<std::size_t>(cpu)] > 0.8); ++again)
        cores = busyOf(1.5);
    kill(child, SIGTERM); // our own child, started above
    int status = 0;
    waitpid(child, &status, 0);

    ASSERT_GT(cores.size(), static_cast<std::size_t>(cpu));
    EXPECT_GT(cores[static_cast<std::size_t>(cpu)], 0.8);
    cores.erase(cores.begin() + cpu);
    // The other processors carry whatever else the machine runs (a build beside the tests kept
    // them at 40 % between two quiet looks), so their figure is told, not checked; how a
    // processor's time is split is checked on fixture counters.
    std::cout << "[ NOTE     ] the other processors' median: " << median(cores) << (quiet ? " (quiet before)" : "")
              << "\n";
}
