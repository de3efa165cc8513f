// Busy children of ~150 ms each, started and waited for by this test while snapshots are taken:
// most of them are never listed, yet their time must show in this process's row (or their own,
// for the few a snapshot caught), and only once.
#include "platform/linux/procfs_source.h"
#include "support/busy_children.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/resource.h>

namespace tarvolo {
namespace {

double selfCpu()
{
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

TEST(ProcfsSource, ShortLivedChildrenCountOnce)
{
    ProcfsSource src;
    test::BusyChildren kids;
    const double self0 = selfCpu();
    double t = test::steadySeconds();
    src.prime();
    const double t0 = t;
    kids.start();
    // Rows of each window, with the window's length.
    std::vector<std::pair<std::vector<ProcSample>, double>> windows;
    for (int i = 0; i < 6; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        if (i == 5)
            kids.stop(); // the last window sees the last child waited for
        const double now = test::steadySeconds();
        windows.push_back({src.snapshot(), now - t});
        t = now;
    }
    const double used = kids.cpuBetween(t0, t);
    const double self = selfCpu() - self0;
    auto ours = kids.pids();
    ours.push_back(::getpid());

    double counted = 0; // CPU seconds the snapshots gave this process and its children
    for (const auto& [rows, dt] : windows)
        for (const ProcSample& r : rows)
            if (std::find(ours.begin(), ours.end(), r.pid) != ours.end()) {
                EXPECT_GE(r.cpu, 0);
                counted += r.cpu / 100 * dt;
            }
    ASSERT_GT(kids.count(), 5u);
    ASSERT_GT(used, 0.3) << "the children got too little CPU to tell";
    EXPECT_GE(counted, 0.8 * used) << kids.count() << " children";
    // Clock ticks round each reading down and the windows are timed from outside: allow a little.
    EXPECT_LE(counted, 1.05 * (used + self) + 0.1) << kids.count() << " children";
}

} // namespace
} // namespace tarvolo
