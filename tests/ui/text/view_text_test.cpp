/*
 * Checks the formatting helpers of the main view: percentages, the thermal badge text, colour and
 * tooltip, the machine header, the memory row, load averages, the level bar's shares and widths,
 * and the session lowest, average and peak. Some texts depend on the platform profile. A scoped
 * override switches the profile until its block ends, so each expectation sits inside the scope of
 * the profile it needs.
 */
#include "ui/text/view_text.h"
#include "processes/platform_profile.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tarvolo;
using namespace tarvolo::ViewText;

namespace {
// Memory is built in binary gigabytes so the expected GB figures can be checked against exact byte
// counts.
constexpr double GiB = 1024.0 * 1024 * 1024;
}

TEST(ViewText, PercentRoundsToWholeNumbers)
{
    EXPECT_EQ(percentText(0), "0%");
    EXPECT_EQ(percentText(0.333), "33%");
    EXPECT_EQ(percentText(0.335), "34%");
    EXPECT_EQ(percentText(1), "100%");
    // A NaN shows 0% rather than a number-formatting artefact.
    EXPECT_EQ(percentText(std::nan("")), "0%");
}

// The value 42 lies outside the enum and must fall back to the same text and gray as
// Thermal::unknown.
TEST(ViewText, ThermalBadgeTextsAndColours)
{
    struct Case {
        Thermal t;
        const char* text;
        NamedColor color;
    } cases[] = {
        {Thermal::nominal, "Thermals: Normal", NamedColor::green},
        {Thermal::fair, "Thermals: Warm", NamedColor::yellow},
        {Thermal::serious, "Thermals: Hot \u2014 throttling likely", NamedColor::orange},
        {Thermal::critical, "Thermals: Critical", NamedColor::red},
        {Thermal::unknown, "Thermals: ?", NamedColor::gray},
        {static_cast<Thermal>(42), "Thermals: ?", NamedColor::gray},
    };
    {
        // Under the macOS profile an unknown state reads "Thermals: ?". This scope ends at the
        // closing brace, before the Linux profile is set.
        PlatformProfile::Scoped original(Platform::macOS);
        for (const auto& c : cases) {
            EXPECT_EQ(thermalText(c.t), c.text);
            EXPECT_EQ(thermalColor(c.t), c.color) << c.text;
        }
    }
    // On Linux an unknown state says what it means, and the tooltip says why.
    PlatformProfile::Scoped linuxProfile(Platform::desktopLinux);
    // On Linux only the unknown states change text and gain a tooltip; a known state keeps its
    // wording and has an empty tip.
    for (Thermal t : {Thermal::unknown, static_cast<Thermal>(42)}) {
        EXPECT_EQ(thermalText(t), "No temperature sensors");
        EXPECT_NE(thermalTip(t).find("no temperature"), std::string::npos);
    }
    EXPECT_EQ(thermalText(Thermal::nominal), "Thermals: Normal");
    EXPECT_EQ(thermalTip(Thermal::nominal), "");
}

TEST(ViewText, HeaderLineNamesTheClustersAndTruncatesMemory)
{
    // With 4 and 8 the header names both clusters, and 15.9 GiB is truncated to 15 GB rather than
    // rounded to 16.
    MachineInfo m{"Intel Core i7-1260P", "XPS 13 9320", 15.9 * GiB, 16};
    EXPECT_EQ(headerLine(m, 4, 8),
              "Intel Core i7-1260P \u00b7 4 performance + 8 efficiency cores \u00b7 15 GB \u00b7 XPS 13 9320");
    // Without a cluster split every processor counts, never "0 performance".
    MachineInfo plain{"AMD EPYC", "?", 0, 8};
    EXPECT_EQ(headerLine(plain, 0, 0), "AMD EPYC \u00b7 8 cores \u00b7 0 GB"); // no model named: none shown
    PlatformProfile::Scoped original(Platform::macOS);
    // The macOS profile names the split even as 8 performance + 0 efficiency, and it shows the
    // model field even when that field is "?".
    EXPECT_EQ(headerLine(plain, 0, 0), "AMD EPYC \u00b7 8 performance + 0 efficiency cores \u00b7 0 GB \u00b7 ?");
}

TEST(ViewText, MemoryRowBarAndTint)
{
    // Used memory prints with one decimal and installed memory with none. In {0, 1} only one byte
    // is installed, so it prints 0 GB.
    EXPECT_EQ(memoryText({11.3 * GiB, 16 * GiB}), "11.3 / 16 GB");
    EXPECT_EQ(memoryText({0, 1}), "0.0 / 0 GB"); // before the first tick
    EXPECT_DOUBLE_EQ(memoryRatio({0, 1}), 0);
    EXPECT_EQ(memoryTint({0.85 * 16 * GiB, 16 * GiB}), NamedColor::blue); // exactly 85 % stays blue
    EXPECT_EQ(memoryTint({0.9 * 16 * GiB, 16 * GiB}), NamedColor::red);
    EXPECT_DOUBLE_EQ(memoryRatio({0.9, 1}), 0.9);
    // Installed size unreadable while memory is in use: full and red.
    EXPECT_DOUBLE_EQ(memoryRatio({5 * GiB, 0}), 1);
    EXPECT_EQ(memoryTint({5 * GiB, 0}), NamedColor::red);
    EXPECT_DOUBLE_EQ(memoryRatio({0, 0}), 0);
}

TEST(ViewText, LoadAveragesAndCoreSentence)
{
    // Each of the three averages prints with two decimals, so 1.7 becomes 1.70.
    EXPECT_EQ(loadText({2.414, 1.96, 1.7}), "2.41 / 1.96 / 1.70");
    EXPECT_EQ(coreCountSentence(8), "Load average = how many threads want CPU time. Below 8 (your core count) "
                                    "means there's spare capacity; above it, work is queuing.");
}

TEST(ViewText, LevelSharesRoundDown)
{
    // Each share is its count over the total times 100, rounded down. Three equal counts give 33
    // each, so the row need not sum to 100, and all zeros give all zeros.
    EXPECT_EQ(levelShares({2, 2, 2, 0, 0}), (std::array<int, 5>{33, 33, 33, 0, 0}));
    EXPECT_EQ(levelShares({0, 0, 0, 0, 0}), (std::array<int, 5>{0, 0, 0, 0, 0}));
    // 1 of 3 gives 33 and 2 of 3 gives 66, not 67.
    EXPECT_EQ(levelShares({1, 0, 0, 0, 2}), (std::array<int, 5>{33, 0, 0, 0, 66}));
}

TEST(ViewText, LevelWidthsShareTheRowAndLeaveEmptyLevelsOut)
{
    auto zero = levelWidths({0, 0, 0, 0, 0}, 250, 1);
    for (double w : zero)
        EXPECT_EQ(w, 0);
    // Three equal non-empty levels in 302 get 100 each, which leaves 2 for the gaps between
    // neighbours. The empty levels take no width.
    auto w = levelWidths({2, 2, 2, 0, 0}, 302, 1);
    EXPECT_DOUBLE_EQ(w[0], 100);
    EXPECT_DOUBLE_EQ(w[2], 100);
    EXPECT_EQ(w[3], 0);
}

// Before the first sample (and after a reset) there is nothing to show: not a 0 that reads as idle.
TEST(ViewText, SessionStatsBeforeTheFirstSampleAreNotMeasured)
{
    // A count of 0 gives no value even though the lowest is 1.0.
    EXPECT_FALSE(sessionStats(1.0, 0, 0, 0).has_value());
    // Three samples summing to 1.2 give an average of 0.4, while the lowest and peak pass through
    // unchanged.
    auto later = sessionStats(0.2, 1.2, 3, 0.6);
    ASSERT_TRUE(later.has_value());
    EXPECT_DOUBLE_EQ(later->lowest, 0.2);
    EXPECT_DOUBLE_EQ(later->average, 0.4);
    EXPECT_DOUBLE_EQ(later->peak, 0.6);
    // An absent value prints as a dash, while a measured 0 still prints 0%.
    EXPECT_EQ(percentText(std::optional<double>()), "\u2014");
    EXPECT_EQ(percentText(std::optional<double>(0.0)), "0%");
}
