/*
 * Checks insight(), the sentence that says how the load splits between efficiency and performance
 * clusters, plus simpler wording when no clusters are known. split() builds eight cores with the
 * efficiency cluster first, so each case needs only two loads. An empty MonitorState gives the
 * measuring placeholder, and a macOS profile override adds the platform's explanation.
 */
#include "diagnosis/insight.h"

#include "processes/platform_profile.h"

#include <gtest/gtest.h>

using namespace tarvolo;

namespace {
// Four efficiency cores at e followed by four performance cores at p.
MonitorState split(double p, double e)
{
    MonitorState s;
    s.eCount = 4;
    s.pCount = 4;
    s.cores = {e, e, e, e, p, p, p, p};
    return s;
}
} // namespace

TEST(Insight, Rules)
{
    struct Case {
        double p, e;
        const char* text;
    };
    // Both clusters at 0.85 count as saturated; a performance load of 0.61 or more, unless both
    // are saturated, is heavy lifting. A 0.6 efficiency load with performance at 0.15 is treated
    // as resting, but at 0.2 it is a spread; 0.05 and 0.15 count as parked and nearly idle.
    const Case cases[] = {
        {0.85, 0.85,
         "Both clusters are saturated \u2014 this is the chip's true maximum. Expect the fan and higher temps if it "
         "continues."},
        {0.85, 0.8, "The performance cores are doing the heavy lifting (85% busy)."},
        {0.61, 0.0, "The performance cores are doing the heavy lifting (61% busy)."},
        {0.15, 0.6, "Work is running on the efficiency cores (60% busy) while the performance cores rest."},
        {0.2, 0.6, "Load is spread across clusters: performance 20%, efficiency 60%."},
        {0.05, 0.15,
         "Performance cores are parked and efficiency cores are nearly idle. This is the lowest-power state the CPU "
         "can be in while awake."},
        {0.3, 0.3, "Load is spread across clusters: performance 30%, efficiency 30%."},
        {0.6, 0.5, "Load is spread across clusters: performance 60%, efficiency 50%."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(insight(split(c.p, c.e)), c.text) << c.p << " " << c.e;
}

TEST(Insight, MeasuringBeforeTheFirstTick) { EXPECT_EQ(insight(MonitorState{}), "Measuring\u2026"); }

TEST(Insight, WithoutClustersTheSentencesSpeakOfOneKindOfCore)
{
    // No cluster counts are set, so the sentences speak of "the cores", and a middle load reports
    // the mean: (0.2 + 0.4) / 2 = 30%.
    MonitorState s;
    s.cores = {0.05, 0.05};
    EXPECT_EQ(insight(s), "The cores are nearly idle. This is the lowest-power state the CPU can be in while awake.");
    s.cores = {0.7, 0.7};
    EXPECT_EQ(insight(s), "The cores are doing the heavy lifting (70% busy).");
    s.cores = {0.2, 0.4};
    EXPECT_EQ(insight(s), "The cores are 30% busy on average, with room to spare.");
}

TEST(Insight, OriginalWording)
{
    PlatformProfile::Scoped original(Platform::macOS);
    EXPECT_EQ(insight(split(0.7, 0.1)), "The performance cores are doing the heavy lifting (70% busy). macOS moved this "
                                        "work to the fast cores because it's foreground/urgent.");
    EXPECT_EQ(insight(split(0.1, 0.7)), "Work is running on the efficiency cores (70% busy) while the performance cores "
                                        "rest \u2014 that's macOS saving power on background tasks.");
}
