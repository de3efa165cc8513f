/*
 * Tests the stress card's idle and running states and the explain card's title, bullets and
 * footer, each built on CardMonitorRig. The stress card starts a timed load from its Low or Max
 * button, counts down as the rig ticks, and goes back to the idle note when stopped or when the
 * countdown ends. The explain card's low bullets depend on whether the rig reports two kinds of
 * core, and its first max bullet names the count of cores it reports.
 */
#include "ui/cards/explain_card.h"
#include "ui/cards/stress_card.h"

#include "ui/monitor_rig.h"

#include <QPushButton>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

using MonitorRig = test::CardMonitorRig;

// The rig's machine has one kind of core.
const QString kIdle =
    QStringLiteral("Low load = 1 background thread at the lowest priority. Max load = one busy thread per core.");

TEST(StressCard, IdleShowsTwoButtonsAndTheNote)
{
    MonitorRig rig;
    StressCard card(rig.m());
    card.show();
    EXPECT_EQ(card.title(), QStringLiteral("See the difference yourself"));
    EXPECT_EQ(card.introText(),
              QStringLiteral("Run a 20-second synthetic load and watch the gauge, chart and core bars react."));
    EXPECT_EQ(card.lowButton()->text(), QStringLiteral("Low load"));
    EXPECT_EQ(card.maxButton()->text(), QStringLiteral("Max load"));
    EXPECT_FALSE(card.stopButton()->isVisible());
    EXPECT_FALSE(card.running());
    EXPECT_EQ(card.statusText(), kIdle);
}

TEST(StressCard, MaxLoadCountsDownAndStops)
{
    // Eight cores, so the max status reads "all 8 cores".
    MonitorRig rig(0, 8);
    StressCard card(rig.m());
    card.show();
    rig.tick(0.1); // the first sample fills the core list
    QTest::mouseClick(card.maxButton(), Qt::LeftButton);
    EXPECT_TRUE(card.stopButton()->isVisible());
    EXPECT_EQ(card.statusText(), QStringLiteral("Max load: all 8 cores \u2014 20s left"));
    // One tick takes the countdown from 20 s to 18 s.
    rig.tick(0.1);
    EXPECT_EQ(card.statusText(), QStringLiteral("Max load: all 8 cores \u2014 18s left"));
    QTest::mouseClick(card.stopButton(), Qt::LeftButton);
    EXPECT_FALSE(card.running());
    EXPECT_FALSE(card.stopButton()->isVisible());
    EXPECT_EQ(card.statusText(), kIdle);

    QTest::mouseClick(card.lowButton(), Qt::LeftButton);
    EXPECT_EQ(card.statusText(), QStringLiteral("Light load: 1 background thread \u2014 20s left"));
    // Ten ticks of 2 s each use up the 20 seconds.
    for (int i = 0; i < 10; ++i)
        rig.tick(0.1);
    EXPECT_FALSE(card.running()); // the countdown ended the load
    rig.m().stopStress();
}

// The first bullet: "All 4 P-cores run at top clock, E-cores join in." on a hybrid.
QStringList maxBullets(const QString& first)
{
    return {QStringLiteral("\u2022 ") + first, QStringLiteral("\u2022 CPU power jumps several-fold; temps climb."),
            QStringLiteral("\u2022 Fan ramps up; sustained load may slightly reduce clocks (thermal throttling)."),
            QStringLiteral("\u2022 New tasks queue behind busy ones \u2014 the UI can stutter.")};
}

const QStringList kLowBullets = {
    QStringLiteral("\u2022 Efficiency cores do the work at a fraction of the power."),
    QStringLiteral("\u2022 Performance cores sleep, so the chip draws little power."),
    QStringLiteral("\u2022 Fan stays off, battery lasts all day."),
    QStringLiteral("\u2022 Apps respond instantly because nothing is waiting.")};

const QStringList kLowBulletsOneKind = {
    QStringLiteral("\u2022 One or two cores do the work in short bursts."),
    QStringLiteral("\u2022 The other cores sleep, so the processor draws little power."),
    QStringLiteral("\u2022 Fans stay quiet, and power use is at its lowest."),
    QStringLiteral("\u2022 Apps respond instantly because nothing is waiting.")};

TEST(ExplainCard, TitleBulletsAndFooterWhole)
{
    // With 4 and 4 the rig reports two kinds of core, giving the efficiency-core bullets and "All
    // 4 P-cores".
    MonitorRig rig(4, 4);
    rig.tick(0.1);
    ExplainCard card(rig.m(), "Intel(R) Core(TM) i7-1260P", 8);
    EXPECT_EQ(card.title(), QStringLiteral("Low usage vs max usage on this Intel(R) Core(TM) i7-1260P"));
    EXPECT_EQ(card.bulletTexts(), kLowBullets + maxBullets(QStringLiteral("All 4 P-cores run at top clock, E-cores join in.")));
    EXPECT_EQ(card.footerText(),
              QStringLiteral("High usage isn't bad \u2014 it means you're getting the performance you paid for. It's "
                             "only a problem when it's sustained and you didn't ask for it (a runaway process). Use "
                             "\u201cWhy is my CPU busy?\u201d at the top to find it."));
}

// The Low and Max usage panels stand side by side at one height, whichever holds more text.
TEST(ExplainCard, BothPanelsStandAtOneHeight)
{
    MonitorRig rig(4, 4);
    rig.tick(0.1);
    ExplainCard card(rig.m(), "Intel(R) Core(TM) i7-1260P", 8);
    // Falls back to sizeHint when heightForWidth gives no height.
    card.resize(640, card.heightForWidth(640) > 0 ? card.heightForWidth(640) : card.sizeHint().height());
    card.show();
    QTest::qWaitForWindowExposed(&card);
    std::vector<QWidget*> panels;
    // Bullets are found by object name and grouped by parent; the two distinct parents are the two
    // panels.
    for (QWidget* bullet : card.findChildren<QWidget*>(QStringLiteral("bullet")))
        if (std::find(panels.begin(), panels.end(), bullet->parentWidget()) == panels.end())
            panels.push_back(bullet->parentWidget());
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0]->height(), panels[1]->height());
    EXPECT_EQ(panels[0]->y(), panels[1]->y());
}

TEST(ExplainCard, WithoutAClusterSplitEveryProcessorCounts)
{
    MonitorRig rig(0, 0);
    // With no cores the max bullet reads "All 0 cores" and the single-kind low bullets are used.
    ExplainCard card(rig.m(), "?", 0);
    EXPECT_EQ(card.bulletTexts(), kLowBulletsOneKind + maxBullets(QStringLiteral("All 0 cores run at top clock.")));
    // Six steady readings and a tick make the text say 6 cores, following the sampled cores rather
    // than the 0 given to the constructor.
    rig.probes->steady.assign(6, 0.0);
    rig.tick(0.1);
    EXPECT_EQ(card.bulletTexts(), kLowBulletsOneKind + maxBullets(QStringLiteral("All 6 cores run at top clock.")));
}

} // namespace
} // namespace tarvolo
