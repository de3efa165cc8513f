#include "app/report.h"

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

    std::ostringstream out;
    runReport(ReportOptions{SystemRoot{}, 1.5, true}, out);
    auto r = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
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
