/*
 * Tests historySampleOf, which copies a Reading's figures into a HistorySample with the given wall
 * time and span. Enum values become their names, core loads are averaged per kind of core, and
 * groups below a CPU floor are dropped.
 */
#include "recorder/history_sample_of.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

TEST(HistorySampleOf, KeepsTheMomentsFiguresVerdictsAndGroupsAboveTheFloor)
{
    Reading r;
    r.eCount = 2;
    r.pCount = 2;
    r.cores = {0.1, 0.3, 0.9, 0.5};
    r.load = 0.45;
    r.mem = {4e9, 16e9};
    r.swap = 2e9;
    r.loadAvg = {1.5, 1.0, 0.5};
    r.thermal = Thermal::fair;
    r.pressure.cpu = 3.5;
    r.headline = "Moderate load";
    r.findings.emplace_back("flame", NamedColor::red, "make is the busiest (2.5 cores).");
    // As in the other tests, the fields run key, title, text, kind, processes, CPU, memory, busy
    // and stuck.
    r.groups.push_back({"make", "make", "Builds programs.", Kind::developer, 4, 250, 2048, true, false, {}});
    r.groups.push_back({"cron", "cron", "Runs scheduled jobs.", Kind::core, 1, 0.4, 900, false, false, {}});
    r.groups.push_back({"halfway", "halfway", "", Kind::other, 1, 0.5, 10, false, true, {}});

    const HistorySample s = historySampleOf(r, 1'800'000'000.5, 10);
    EXPECT_DOUBLE_EQ(s.wall, 1'800'000'000.5);
    EXPECT_DOUBLE_EQ(s.span, 10);
    EXPECT_DOUBLE_EQ(s.load, 0.45);
    EXPECT_EQ(s.level, 2) << "moderate";
    ASSERT_TRUE(s.eMean && s.pMean);
    // eCount 2 makes the first two cores the efficiency ones: (0.1 + 0.3) / 2 = 0.2; the others
    // give (0.9 + 0.5) / 2 = 0.7.
    EXPECT_DOUBLE_EQ(*s.eMean, 0.2);
    EXPECT_DOUBLE_EQ(*s.pMean, 0.7);
    EXPECT_EQ(s.thermal, "fair");
    ASSERT_TRUE(s.psiCpu);
    EXPECT_DOUBLE_EQ(*s.psiCpu, 3.5);
    // Only pressure.cpu was set, so the I/O pressure stays empty.
    EXPECT_FALSE(s.psiIo);
    EXPECT_EQ(s.headline, "Moderate load");
    ASSERT_EQ(s.findings.size(), 1u);
    EXPECT_EQ(s.findings[0].icon, "flame");
    EXPECT_EQ(s.findings[0].color, "red");
    // cron at 0.4 is dropped and halfway at 0.5 is kept, so make and halfway remain, in reading
    // order.
    ASSERT_EQ(s.groups.size(), 2u) << "under half a percent of a core is left out; half a percent is kept";
    EXPECT_EQ(s.groups[0].kind, "developer");
    EXPECT_EQ(s.groups[0].processes, 4);
    EXPECT_TRUE(s.groups[0].busy);
    EXPECT_EQ(s.groups[1].key, "halfway");
    EXPECT_TRUE(s.groups[1].stuck);
}

TEST(HistorySampleOf, AMachineWithOneKindOfCoreHasNoEfficiencyMean)
{
    Reading r;
    r.cores = {0.2, 0.4};
    // With eCount left unset, both cores count as performance cores: (0.2 + 0.4) / 2 = 0.3.
    const HistorySample s = historySampleOf(r, 0, 10);
    EXPECT_FALSE(s.eMean);
    ASSERT_TRUE(s.pMean);
    EXPECT_DOUBLE_EQ(*s.pMean, 0.3);
}

} // namespace
} // namespace tarvolo
