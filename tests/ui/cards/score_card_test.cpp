/*
 * Tests the score card and health ring against CardMonitorRig, whose benchmark result and probes
 * each test sets before acting. A benchmark run goes from the button, through rig.work->runAll()
 * finishing the queued work, to the bars, detail and note; a result stored under "scores" when the
 * rig is built is shown at start. Health tests tick the rig and read the ring's score, its text
 * and the listed penalties, and the ring's arc is checked as the score limited to 0 to 1.
 */
#include "ui/values/health_ring.h"
#include "ui/values/score_bar.h"
#include "ui/cards/score_card.h"
#include "ui/text/score_text.h"

#include "ui/monitor_rig.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

using MonitorRig = test::CardMonitorRig;

const QString kIntro = QStringLiteral(
    "Measures your CPU (one core and all cores) and GPU in about 5 seconds, and scores them against an Apple M1.");

// Zeros for every GPU figure and the date, used to check how a missing GPU renders: a "0" value
// and an empty bar.
Scores unavailableGpu()
{
    Scores s;
    s.single = 2500;
    s.multi = 6000;
    s.gpu = 0;
    s.gflops = 0;
    s.gpuName = "Unavailable";
    s.gpuCores = 0;
    s.date = 0;
    return s;
}

struct ScoreCardTest : ::testing::Test {
    // A fixed size and showing the card give the bars a real width to fill.
    ScoreCardTest() { card.resize(900, 300); card.show(); }
    MonitorRig rig;
    // Declared after rig, so the rig is built before the card that takes its model.
    ScoreCard card{rig.m()};
};

TEST_F(ScoreCardTest, FirstLaunchOffersTheBenchmark)
{
    EXPECT_EQ(card.title(), QStringLiteral("Performance score"));
    EXPECT_FALSE(card.barsShown());
    EXPECT_TRUE(card.introShown());
    EXPECT_EQ(card.introText(), kIntro);
    EXPECT_EQ(card.benchButton()->text(), QStringLiteral("Run benchmark"));
    EXPECT_TRUE(card.benchButton()->isEnabled());
    EXPECT_FALSE(card.runningShown());
}

TEST_F(ScoreCardTest, RunningShowsTheSpinnerThenTheBars)
{
    // A fixed locale so the detail's date matches ScoreText::dateText below.
    card.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    rig.benchResult = unavailableGpu();
    QTest::mouseClick(card.benchButton(), Qt::LeftButton);
    EXPECT_TRUE(rig.m().state().benchRunning);
    EXPECT_TRUE(card.runningShown());
    EXPECT_EQ(card.runningText(), QStringLiteral("Running\u2026 (~5s)"));
    EXPECT_FALSE(card.benchButton()->isEnabled());

    rig.work->runAll(); // the benchmark finishes and publishes
    EXPECT_FALSE(card.runningShown());
    EXPECT_EQ(card.benchButton()->text(), QStringLiteral("Run again"));
    EXPECT_TRUE(card.benchButton()->isEnabled());
    ASSERT_TRUE(card.barsShown());
    EXPECT_FALSE(card.introShown());

    const auto& bars = card.bars();
    EXPECT_EQ(bars[0]->title(), QStringLiteral("CPU single-core"));
    EXPECT_EQ(bars[1]->title(), QStringLiteral("CPU multi-core"));
    EXPECT_EQ(bars[2]->title(), QStringLiteral("GPU (OpenCL)"));
    // 2500 against a scale of 2000: a full bar, never longer, and the number as it is.
    EXPECT_EQ(bars[0]->valueText(), QStringLiteral("2500"));
    // 2500 against a scale of 2000 is held at a full bar of 1.0, while the value text keeps
    // "2500".
    EXPECT_DOUBLE_EQ(bars[0]->fraction(), 1.0);
    EXPECT_GT(bars[0]->fillWidth(), 0);
    EXPECT_DOUBLE_EQ(bars[1]->fraction(), 0.5);
    EXPECT_EQ(bars[2]->valueText(), QStringLiteral("0"));
    // A GPU score of 0 gives a zero-width fill.
    EXPECT_EQ(bars[2]->fillWidth(), 0);

    const QString date = ScoreText::dateText(0, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(card.detailText(), QStringLiteral("Unavailable \u00b7 0.0 TFLOPS measured \u00b7 ") + date);
    EXPECT_EQ(card.noteText(),
              QStringLiteral("1000 = an Apple M1 (one performance core for single-core; the 8-core GPU for GPU). Close "
                             "heavy apps before running for the fairest result."));
}

TEST(ScoreCardStored, AStoredResultIsShownAtStart)
{
    Scores s = unavailableGpu();
    s.gpuName = "pthread-Intel(R) Xeon(R)";
    s.gpuCores = 8;
    // 12345 GFLOPS appears as 12.3 TFLOPS in the detail.
    s.gflops = 12345;
    MonitorRig rig(0, 4, {{"scores", *encodeScores(s)}});
    ScoreCard card(rig.m());
    // The C locale fixes the number formatting checked below.
    card.setLocale(QLocale::c());
    EXPECT_TRUE(card.barsShown());
    EXPECT_EQ(card.benchButton()->text(), QStringLiteral("Run again"));
    EXPECT_TRUE(card.detailText().startsWith(
        QStringLiteral("pthread-Intel(R) Xeon(R) \u00b7 8 compute units \u00b7 12.3 TFLOPS measured \u00b7 ")));
}

// Before the first sample there is nothing to judge: no "Excellent 100", no "Nothing is costing
// points", and a screen reader hears that it is not measured yet.
TEST_F(ScoreCardTest, HealthBeforeTheFirstSampleIsNotMeasured)
{
    EXPECT_FALSE(card.ring()->measured());
    EXPECT_EQ(card.healthText(), QStringLiteral("System health: Measuring\u2026"));
    EXPECT_FALSE(card.nothingCostingShown());
    EXPECT_TRUE(card.factorTexts().isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(card.ring())->text(QAccessible::Name),
              QStringLiteral("System health not yet measured"));
    // One tick at 0.0 is enough to switch from measuring to a measured Excellent.
    rig.tick(0.0);
    EXPECT_TRUE(card.ring()->measured());
    EXPECT_EQ(card.healthText(), QStringLiteral("System health: Excellent"));
}

TEST_F(ScoreCardTest, HealthWithoutPenaltiesClosesTheRing)
{
    rig.tick(0.0);
    EXPECT_EQ(card.ring()->score(), 100);
    EXPECT_DOUBLE_EQ(HealthRing::arc(100), 1.0);
    EXPECT_EQ(card.healthText(), QStringLiteral("System health: Excellent"));
    EXPECT_TRUE(card.nothingCostingShown());
    EXPECT_TRUE(card.factorTexts().isEmpty());
}

TEST_F(ScoreCardTest, EveryPenaltyIsListedWithTheMinusSign)
{
    // Serious heat and 50% busy cost 15 and 20: 100 − 20 − 15 = 65, rated Fair.
    rig.probes->thermalState = Thermal::serious;
    rig.tick(0.5);
    EXPECT_FALSE(card.nothingCostingShown());
    EXPECT_EQ(card.factorTexts(),
              QStringList({QStringLiteral("CPU 50% busy|\u221220"), QStringLiteral("Chip is hot|\u221215")}));
    EXPECT_EQ(card.ring()->score(), 65);
    EXPECT_EQ(card.healthText(), QStringLiteral("System health: Fair"));
}

TEST(HealthRing, ArcFollowsTheScoreWithinTheCircle)
{
    EXPECT_DOUBLE_EQ(HealthRing::arc(0), 0.0);
    EXPECT_DOUBLE_EQ(HealthRing::arc(65), 0.65);
    // Scores outside 0 to 100 are limited: 140 gives 1.0 and −5 gives 0.0.
    EXPECT_DOUBLE_EQ(HealthRing::arc(140), 1.0);
    EXPECT_DOUBLE_EQ(HealthRing::arc(-5), 0.0);
}

} // namespace
} // namespace tarvolo
