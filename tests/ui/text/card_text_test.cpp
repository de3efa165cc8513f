/*
 * Tests the wording and small rules of three cards. For the relief card: its title, close button,
 * badges and figures, whether a status line counts as done, which items stay after closing, and
 * when rows need rebuilding. For the score card: bar scales and fractions, the minus sign, and the
 * detail line and date under a fixed locale and UTC. For the stress card: the running line and its
 * bullet lists. The UtcZone fixture sets the process time zone so that formatted dates do not
 * depend on the machine running the tests.
 */
#include "ui/text/relief_text.h"
#include "ui/text/score_text.h"
#include "ui/text/stress_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace tarvolo {
namespace {

TEST(ReliefText, TitleByTheLastLoad)
{
    // Only the last load sample counts, and 0.6 is the threshold: {0.9, 0.59} ends below it, and
    // {0.1, 0.7} ends above it.
    struct Case {
        std::vector<double> total;
        const char* title;
    } cases[] = {
        {{}, "Free up your computer"},
        {{0.9, 0.59}, "Free up your computer"},
        {{0.6}, "Your computer is under heavy load"},
        {{0.1, 0.7}, "Your computer is under heavy load"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReliefText::title(c.total), c.title);
}

TEST(ReliefText, ButtonLabelAndState)
{
    // With nothing selected the label leaves out the count and the button is disabled.
    EXPECT_EQ(ReliefText::closeLabel(0), "Close selected");
    EXPECT_FALSE(ReliefText::closeEnabled(0));
    EXPECT_EQ(ReliefText::closeLabel(1), "Close 1 selected");
    EXPECT_EQ(ReliefText::closeLabel(3), "Close 3 selected");
    EXPECT_TRUE(ReliefText::closeEnabled(3));
}

TEST(ReliefText, BadgesAndFigures)
{
    using K = ReliefItem::Kind;
    EXPECT_EQ(ReliefText::badge(K::service), "Stuck service \u00b7 restart");
    EXPECT_EQ(ReliefText::badge(K::protectedApp), "Has your work");
    EXPECT_EQ(ReliefText::badgeColor(K::protectedApp), NamedColor::purple);
    EXPECT_EQ(ReliefText::badgeColor(K::busyApp), NamedColor::orange);
    EXPECT_EQ(ReliefText::cpuText(12.5), "12% CPU"); // printf rounds half to even
    // 340.6 rounds to the nearest whole megabyte.
    EXPECT_EQ(ReliefText::memText(340.6), "341 MB");
}

TEST(ReliefText, TheOutcomeIsDoneOnlyWhenItSaysSo)
{
    // The symbol depends on the status text: a "measuring" line, "Done.", and "still at" each get
    // their own. Only a text that says "Done" counts as finished.
    EXPECT_EQ(ReliefText::resultSymbol("Closing 2 apps\u2026 measuring the result."), "hourglass");
    EXPECT_EQ(ReliefText::resultSymbol("Done. CPU went from 80% to 20%."), "checkmark.circle.fill");
    EXPECT_EQ(ReliefText::resultSymbol("CPU is still at 77%: other programs are keeping it busy."), "gauge.with.needle");
    EXPECT_FALSE(ReliefText::isDone("CPU is still at 77%: other programs are keeping it busy."));
}

TEST(ReliefText, TouchedRuleAndRemoval)
{
    // Items follow fresh snapshots only while both flags are false; either flag on makes them
    // stop.
    EXPECT_TRUE(ReliefText::followsSnapshots(false, false));
    EXPECT_FALSE(ReliefText::followsSnapshots(true, false));
    EXPECT_FALSE(ReliefText::followsSnapshots(false, true));
    // Even indices are selected, so what remains is the unselected items 1 and 3, in their
    // original order.
    std::vector<ReliefItem> items(4);
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].id = std::to_string(i);
        items[i].selected = i % 2 == 0;
    }
    auto left = ReliefText::remaining(items);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].id, "1");
    EXPECT_EQ(left[1].id, "3");
}

TEST(ReliefText, RowsAreRebuiltOnlyWhenSomethingShownChanged)
{
    std::vector<ReliefItem> a(2);
    a[0].id = "firefox";
    a[0].cpu = 12.2;
    a[1].id = "vlc";
    auto b = a;
    // 12.2 and 11.8 both print as "12% CPU", so the rows count as the same. Only what is shown
    // matters, while order and count still do.
    b[0].cpu = 11.8; // both read "12% CPU"
    EXPECT_TRUE(ReliefText::sameRows(a, b));
    b[0].cpu = 30;
    EXPECT_FALSE(ReliefText::sameRows(a, b));
    EXPECT_FALSE(ReliefText::sameRows(a, {a[1], a[0]})); // reordered
    EXPECT_FALSE(ReliefText::sameRows(a, {a[0]}));
}

TEST(ScoreText, BarsFillUpToTheirScaleAndNoFurther)
{
    // The value divided by the scale, clamped to 0..1. A scale of 0 gives 0 instead of a division
    // by zero.
    EXPECT_DOUBLE_EQ(ScoreText::barFraction(2500, 2000), 1.0);
    EXPECT_DOUBLE_EQ(ScoreText::barFraction(1000, 2000), 0.5);
    EXPECT_DOUBLE_EQ(ScoreText::barFraction(0, 4000), 0.0);
    EXPECT_DOUBLE_EQ(ScoreText::barFraction(-3, 4000), 0.0);
    EXPECT_DOUBLE_EQ(ScoreText::barFraction(5, 0), 0.0);
    // Each bar index has its own full scale; bar 2 is the GPU bar, at 4000.
    EXPECT_EQ(ScoreText::bar(0).full, 2000);
    EXPECT_EQ(ScoreText::bar(1).full, 12000);
    EXPECT_EQ(ScoreText::bar(2).full, 4000);
    EXPECT_EQ(ScoreText::bar(2).title, "GPU (OpenCL)");
}

TEST(ScoreText, PenaltyUsesTheMinusSign)
{
    EXPECT_EQ(ScoreText::penalty(12), "\u221212");
    EXPECT_EQ(ScoreText::benchButton(false), "Run benchmark");
    EXPECT_EQ(ScoreText::benchButton(true), "Run again");
}

// Sets TZ to UTC for the process and applies it with tzset. Nothing sets it back afterwards, so
// tests that run later in the same process also see UTC.
struct UtcZone : ::testing::Test {
    UtcZone()
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TEST_F(UtcZone, DetailLine)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    Scores s;
    s.gpuName = "Unavailable";
    s.date = 0; // 1 January 2001, midnight UTC
    EXPECT_EQ(ScoreText::detailLine(s, us).toStdString(), "Unavailable \u00b7 0.0 TFLOPS measured \u00b7 1/1/01 12:00 AM");
    s.gpuName = "Mesa Intel(R) Xe";
    s.gpuCores = 96;
    // 820 GFLOPS reads "0.8 TFLOPS", and 12345 reads "12.3".
    s.gflops = 820;
    EXPECT_EQ(ScoreText::detailLine(s, us).toStdString(),
              "Mesa Intel(R) Xe \u00b7 96 compute units \u00b7 0.8 TFLOPS measured \u00b7 1/1/01 12:00 AM");
    s.gflops = 12345;
    const QLocale de(QLocale::German, QLocale::Germany);
    // The German locale changes only the date (dd.MM.yy, 24-hour clock). The TFLOPS figure keeps
    // its decimal point.
    EXPECT_EQ(ScoreText::detailLine(s, de).toStdString(),
              "Mesa Intel(R) Xe \u00b7 96 compute units \u00b7 12.3 TFLOPS measured \u00b7 01.01.01 00:00");
}

TEST_F(UtcZone, DatesBeyondReasonDoNotBreakTheLine)
{
    const QLocale c = QLocale::c();
    // NaN and an absurdly large time still give some text, so the detail line always has a date
    // part.
    EXPECT_FALSE(ScoreText::dateText(std::numeric_limits<double>::quiet_NaN(), c).isEmpty());
    EXPECT_FALSE(ScoreText::dateText(1e300, c).isEmpty());
    EXPECT_EQ(ScoreText::dateText(0, c), QStringLiteral("1 Jan 2001 00:00")); // no seconds
}

TEST(StressText, RunningLineAndBullets)
{
    // With no label there is no line. Otherwise the seconds left are added after an em dash.
    EXPECT_EQ(StressText::runningLine(std::nullopt, 0), std::nullopt);
    EXPECT_EQ(StressText::runningLine(std::string("Max load: all 8 cores"), 14),
              "Max load: all 8 cores \u2014 14s left");
    // With no P count, every processor is counted (0, 0, 8 → "All 8 cores"). With a P count, only
    // the P-cores are named, and E-cores are said to join in.
    EXPECT_EQ(StressText::maxUsage(0, 0, 0)[0], "All 0 cores run at top clock.");
    EXPECT_EQ(StressText::maxUsage(0, 0, 8)[0], "All 8 cores run at top clock.");
    EXPECT_EQ(StressText::maxUsage(4, 8, 12)[0], "All 4 P-cores run at top clock, E-cores join in.");
    EXPECT_EQ(StressText::bullet("x"), "\u2022 x");
    EXPECT_EQ(StressText::explainTitle("?"), "Low usage vs max usage on this ?");
}

} // namespace
} // namespace tarvolo
