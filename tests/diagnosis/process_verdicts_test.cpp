/*
 * Exercises the per-process verdicts. nextHotSince records when each group first reached 50% of a
 * core, stuckServices and busyFor read those start times, and byKind totals CPU per kind. grp
 * builds a one-pid group whose exec name is its key and whose path defaults to a /usr/bin binary.
 */
#include "diagnosis/process_verdicts.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

AppGroup grp(std::string key, double cpu, std::string path = "/usr/bin/x")
{
    AppGroup g;
    g.key = key;
    g.cpu = cpu;
    g.firstPath = std::move(path);
    g.pids = {10};
    g.execNames = {key};
    return g;
}

TEST(ProcessVerdicts, HotSinceKeepsStartWhileAtOrAboveTheMark)
{
    std::map<std::string, Time> hot;
    const double shares[] = {60, 60, 60, 40, 60};
    std::vector<Time> seen;
    for (int i = 0; i < 5; ++i) {
        // The refresh at 40 drops the entry, so the fifth refresh starts a new run at 104; exactly
        // 50 counts, 49.9 does not, and groups no longer present are dropped.
        hot = nextHotSince(hot, {grp("a", shares[i])}, 100.0 + i);
        seen.push_back(hot.count("a") ? hot["a"] : -1);
    }
    EXPECT_EQ(seen, (std::vector<Time>{100, 100, 100, -1, 104}));
    EXPECT_EQ(nextHotSince({}, {grp("a", 50)}, 1).size(), 1u);
    EXPECT_TRUE(nextHotSince({}, {grp("a", 49.9)}, 1).empty());
    EXPECT_TRUE(nextHotSince({{"gone", 1}}, {}, 2).empty());
}

TEST(ProcessVerdicts, StuckNeedsARestartableServiceHotForTwoMinutes)
{
    MonitorState s;
    s.groups = {grp("trustd", 60), grp("bash", 90)};
    s.hotSince = {{"trustd", 0}, {"bash", 0}};
    EXPECT_TRUE(stuckServices(s, 100).empty());
    // At time 130 a start of 0 is more than two minutes ago, while 100 is not; busyFor is the
    // current time minus the start.
    auto stuck = stuckServices(s, 130);
    ASSERT_EQ(stuck.size(), 1u); // bash is not restartable
    EXPECT_EQ(stuck[0].key, "trustd");
    EXPECT_DOUBLE_EQ(busyFor(s, s.groups[0], 130), 130);
    s.hotSince.erase("trustd"); // a refresh saw it below the mark
    EXPECT_TRUE(stuckServices(s, 500).empty());
    EXPECT_DOUBLE_EQ(busyFor(s, s.groups[0], 500), 0);
}

TEST(ProcessVerdicts, ByKindDropsKindsUnderOnePercent)
{
    MonitorState s;
    s.groups = {grp("frobd", 0.4), grp("quuxd", 0.4)}; // fallback kind for /usr/bin
    EXPECT_TRUE(byKind(s).empty());
    s.groups = {grp("frobd", 0.6), grp("quuxd", 0.6), grp("Safari", 30, "/Applications/Safari.app")};
    // The two fallback-kind shares add up to 0.6 + 0.6 = 1.2, which clears the 1% floor; kinds
    // come largest first.
    auto k = byKind(s);
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0].first, Kind::yourApp);
    EXPECT_DOUBLE_EQ(k[0].second, 30);
    EXPECT_DOUBLE_EQ(k[1].second, 1.2);
}

} // namespace
} // namespace tarvolo
