// The window's process view on the live machine: busy children of ~150 ms each, started and
// waited for by this test between two process refreshes, count in this program's group.
#include "platform/linux/procfs_source.h"
#include "support/busy_children.h"
#include "support/monitor_rig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tarvolo {
namespace {

TEST(MonitorProcs, ShortLivedChildrenCountInTheirGroup)
{
    test::MonitorRig::Options o;
    o.source = std::make_shared<ProcfsSource>();
    o.uid = static_cast<std::uint32_t>(::getuid());
    test::MonitorRig r(o);
    r.work->runAll(); // the refresh at creation: the baseline
    const double t0 = test::steadySeconds();
    test::BusyChildren kids;
    kids.start();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    kids.stop();
    const double t1 = test::steadySeconds();
    r.monitor->refreshProcs();
    r.work->runAll();
    const double used = kids.cpuBetween(t0, t1);

    const std::string me = std::filesystem::read_symlink(SystemRoot{}.proc("self/exe")).filename().string();
    const auto& groups = r.s().groups;
    auto g = std::find_if(groups.begin(), groups.end(), [&](const AppGroup& a) { return a.key == me; });
    ASSERT_NE(g, groups.end()) << me;
    ASSERT_GT(used, 0.3) << "the children got too little CPU to tell";
    EXPECT_GE(g->cpu / 100 * (t1 - t0), 0.8 * used) << kids.count() << " children";
}

} // namespace
} // namespace tarvolo
