/*
 * Tests the text and number helpers behind the process list rows (AppRowText) and the diagnosis
 * card (DiagnosisText): captions, which groups are listed, count and busy lines, share colouring
 * and bar length, which actions a row offers, confirmation dialogs, and the kind bar and its
 * legend. A local builder makes AppGroup values with a chosen CPU share, process count and
 * ownership. PlatformProfile::Scoped switches the platform only where the wording depends on it.
 */
#include "processes/platform_profile.h"
#include "ui/text/app_row_text.h"
#include "ui/text/diagnosis_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tarvolo;
namespace T = tarvolo::AppRowText;

namespace {

// Builds a group with pids 100, 101 and so on, one per process. Only the first `own` of them also
// go into ownPids. For example, group("x", 5, 3) gives pids {100, 101, 102} and ownPids {100}.
// With no names given, execNames holds just the key.
AppGroup group(std::string key, double cpu, int procs = 1, int own = 1, std::set<std::string> names = {})
{
    AppGroup g;
    g.key = std::move(key);
    g.cpu = cpu;
    for (int i = 0; i < procs; ++i) {
        g.pids.push_back(100 + i);
        if (i < own)
            g.ownPids.push_back(100 + i);
    }
    g.execNames = names.empty() ? std::set<std::string>{g.key} : std::move(names);
    return g;
}

} // namespace

TEST(AppRowText, CaptionNamesTheActiveCoresAndTheirMaximum)
{
    EXPECT_EQ(T::caption(8), "Helpers are added into their app (every Chrome tab counts as Chrome). 100% = one full "
                             "core; this computer has 8 cores (800% max). Click a row for what it is and how to calm "
                             "it.");
    // Only for the rest of this scope the platform is macOS, which turns "this computer" into
    // "this Mac". The core count is passed in, and 10 cores gives a 1000% maximum.
    PlatformProfile::Scoped mac(Platform::macOS);
    EXPECT_EQ(T::caption(10), "Helpers are added into their app (every Chrome tab counts as Chrome). 100% = one full "
                              "core; this Mac has 10 cores (1000% max). Click a row for what it is and how to calm "
                              "it.");
}

TEST(AppRowText, ListsUpToEightOrTwentyFiveGroupsFromHalfAPercent)
{
    std::vector<AppGroup> groups;
    // Thirty groups with shares from 40% down to 11%, already in descending order.
    for (int i = 0; i < 30; ++i)
        groups.push_back(group("app" + std::to_string(i), 40.0 - i));
    // At 0.4%, "tiny" is below the 0.5% floor. Because it sits at index 3, few[3] being "app3"
    // shows that listed skips it and returns indices into the original vector, not positions in a
    // filtered copy.
    groups.insert(groups.begin() + 3, group("tiny", 0.4)); // out of order on purpose: never listed
    // "edge" is at the floor but is the lowest share, so it falls outside both the 8 and the 25
    // cut.
    groups.push_back(group("edge", 0.5));
    auto few = T::listed(groups, false);
    auto many = T::listed(groups, true);
    ASSERT_EQ(few.size(), 8u);
    ASSERT_EQ(many.size(), 25u);
    for (auto i : many)
        EXPECT_NE(groups[i].key, "tiny");
    EXPECT_EQ(groups[few[3]].key, "app3");

    // Only "b" (0.4) is dropped and "c" (0.5) stays, so the 0.5% floor is inclusive. The second
    // index shown points at "c".
    std::vector<AppGroup> small{group("a", 3), group("b", 0.4), group("c", 0.5)};
    auto shown = T::listed(small, true);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(small[shown[1]].key, "c");
    EXPECT_EQ(T::moreButton(false), "Show more");
    EXPECT_EQ(T::moreButton(true), "Show fewer");
}

TEST(AppRowText, CountLineSaysProcessOrProcessesAndMegabytes)
{
    AppGroup one = group("one", 5, 1);
    one.memKB = 2048;
    AppGroup three = group("three", 5, 3);
    // 120.4 MB is shown whole, as "120 MB".
    three.memKB = 120.4 * 1024;
    EXPECT_EQ(T::countLine(one), "1 process \u00B7 2 MB");
    EXPECT_EQ(T::countLine(three), "3 processes \u00B7 120 MB");
}

TEST(AppRowText, BusyNoteFromAMinuteOn)
{
    // No note under a minute. 61 s reads "1 min", 5400 s reads "1.5 h", and NaN gives no note
    // instead of garbage.
    EXPECT_EQ(T::busyNote(0), std::nullopt);
    EXPECT_EQ(T::busyNote(59), std::nullopt);
    EXPECT_EQ(T::busyNote(61), "busy 1 min");
    EXPECT_EQ(T::busyNote(5400), "busy 1.5 h");
    EXPECT_EQ(T::busyNote(std::nan("")), std::nullopt);
}

TEST(AppRowText, ShareRedFromEightyAndBarFullAtFourCores)
{
    // The share turns red from exactly 80%. The bar is the share divided by 400 (four cores),
    // clamped to 0..1: 80 gives 0.2, and 650 still gives 1.0. A negative share is printed as it is
    // but draws an empty bar.
    struct Case {
        double cpu;
        const char* text;
        bool red;
        double bar;
    } cases[] = {
        {0, "0.0%", false, 0},       {79.9, "79.9%", false, 79.9 / 400}, {80, "80.0%", true, 0.2},
        {400, "400.0%", true, 1.0},  {650, "650.0%", true, 1.0},         {-3, "-3.0%", false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(T::shareText(c.cpu), c.text) << c.cpu;
        EXPECT_EQ(T::shareIsRed(c.cpu), c.red) << c.cpu;
        EXPECT_DOUBLE_EQ(T::barFraction(c.cpu), c.bar) << c.cpu;
    }
    // NaN gives an empty bar, not NaN.
    EXPECT_EQ(T::barFraction(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(AppRowText, ActionRowFollowsKindOwnershipAndRestartNames)
{
    using A = T::Actions;
    // Each row gives the five action flags expected for a kind, for whether the group has a
    // restart name, and for whether the user owns it. A macOS group that is not owned and cannot
    // be restarted gets only the last flag, while thisApp gets none.
    struct Case {
        Kind kind;
        bool restart, own;
        A want;
    } cases[] = {
        {Kind::core, false, true, {true, false, false, false, false}},
        {Kind::core, false, false, {true, false, false, false, false}},
        {Kind::macOS, false, true, {false, false, true, false, false}},
        {Kind::macOS, false, false, {false, false, false, false, true}},
        {Kind::macOS, true, false, {false, true, false, false, false}},
        {Kind::macOS, true, true, {false, true, true, false, false}},
        {Kind::yourApp, false, true, {false, false, true, true, false}},
        {Kind::thisApp, false, true, {false, false, false, false, false}},
        {Kind::other, false, false, {false, false, false, false, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(T::actions(c.kind, c.restart, c.own), c.want) << raw(c.kind) << c.restart << c.own;
    EXPECT_EQ(T::throttleButton(false), "Slow down");
    EXPECT_EQ(T::throttleButton(true), "Restore speed");
}

TEST(AppRowText, RestartConfirmationAsksForThePasswordOnlyForOtherUsersServices)
{
    // "mine" owns both of its pids, so there is no password note and both exec names are listed,
    // joined by commas. "system" owns one of two pids, which adds the admin-password sentence.
    AppGroup mine = group("pipewire", 60, 2, 2, {"pipewire", "pipewire-pulse"});
    AppGroup system = group("pipewire", 60, 2, 1, {"pipewire"});
    EXPECT_EQ(T::restartConfirm(mine),
              (T::Confirm{"Restart pipewire?",
                          "Linux relaunches pipewire, pipewire-pulse immediately in a clean state. Nothing is lost.",
                          "Restart"}));
    EXPECT_EQ(T::restartConfirm(system),
              (T::Confirm{"Restart pipewire?",
                          "Linux relaunches pipewire immediately in a clean state. Nothing is lost. You'll be asked "
                          "for your admin password because it runs as a system service.",
                          "Restart"}));
    EXPECT_EQ(T::quitConfirm("Firefox"), (T::Confirm{"Quit Firefox?", "Unsaved work may prompt you to save first.", "Quit"}));
    EXPECT_EQ(T::forceQuitConfirm("Firefox"),
              (T::Confirm{"Force quit Firefox?", "Unsaved work in Firefox will be lost.", "Force Quit"}));
}

TEST(AppRowText, InsideLineForTwoOrMoreExecutables)
{
    AppGroup g = group("Firefox", 50);
    // A single child gives no Inside line. With two children each share gets one decimal, so 9.96
    // reads "10.0%".
    g.children = {{"firefox", 40}};
    EXPECT_EQ(T::insideLine(g), std::nullopt);
    g.children = {{"firefox", 40}, {"Isolated Web Co", 9.96}};
    EXPECT_EQ(T::insideLine(g), "Inside: firefox 40.0% \u00B7 Isolated Web Co 10.0%");
}

TEST(AppRowText, TitleOnlyWhenItDiffersFromTheKey)
{
    // The title shows only when it differs from the group key.
    AppGroup g = group("Firefox", 5);
    Known k;
    k.title = "Firefox";
    EXPECT_EQ(T::titleLine(g, k), std::nullopt);
    k.title = "Web browser";
    EXPECT_EQ(T::titleLine(g, k), "Web browser");
}

TEST(DiagnosisText, FixItNamesTheStuckServicesInOrder)
{
    std::vector<AppGroup> stuck{group("A", 60), group("B", 55)};
    // Service names keep the order of the vector, not an order by CPU.
    EXPECT_EQ(DiagnosisText::fixItButton(stuck), "Fix it: restart stuck services (A, B)");
    EXPECT_EQ(DiagnosisText::fixItTitle(stuck), "Restart A, B?");
    EXPECT_EQ(DiagnosisText::fixItMessage(),
              "These are Linux background services that look stuck. Restarting them is safe: systemd relaunches "
              "them right away in a clean state. Root services will ask for your admin password.");
}

TEST(DiagnosisText, KindBarSharesTheWidthAndListsFiveKinds)
{
    // Widths are proportional to each kind's share of the total: 300 and 100 out of 400 fill a
    // width of 400 exactly.
    std::vector<std::pair<Kind, double>> k{{Kind::yourApp, 300}, {Kind::developer, 100}};
    EXPECT_EQ(DiagnosisText::kindWidths(k, 400), (std::vector<double>{300, 100}));
    // Below one percent in all, the shares are of 1 (never a division by nothing), at least 2 wide.
    EXPECT_EQ(DiagnosisText::kindWidths({{Kind::other, 0.5}}, 400), (std::vector<double>{200}));
    // 0.001 of 1 times 400 is 0.4, which is raised to the 2-wide minimum.
    EXPECT_EQ(DiagnosisText::kindWidths({{Kind::other, 0.001}}, 400), (std::vector<double>{2}));
    EXPECT_TRUE(DiagnosisText::kindWidths({}, 400).empty());

    std::vector<std::pair<Kind, double>> seven;
    // One share per entry of allKinds. Only five legend lines are expected. From 100% a share is
    // shown in cores with one decimal (250 → "2.5 cores"); below that, as a percentage of a core
    // (63 → "63% of a core").
    const double cpu[] = {250, 120, 63, 31, 16, 8, 4};
    for (std::size_t i = 0; i < std::size(allKinds); ++i)
        seven.push_back({allKinds[i], cpu[i]});
    EXPECT_EQ(DiagnosisText::kindLegend(seven),
              (std::vector<std::string>{"Your app 2.5 cores", "Developer tool 1.2 cores",
                                        "Security software 63% of a core", "Linux service 31% of a core",
                                        "Core Linux 16% of a core"}));
}

TEST(DiagnosisText, ReduceTurnsRedFromTheHeavyLevel)
{
    // The last value decides: 0.5999 stays plain, 0.6 turns red even after a low 0.1, and an empty
    // history is never red.
    EXPECT_FALSE(DiagnosisText::reduceIsRed({}));
    EXPECT_FALSE(DiagnosisText::reduceIsRed({0.9, 0.5999}));
    EXPECT_TRUE(DiagnosisText::reduceIsRed({0.1, 0.6}));
    EXPECT_TRUE(DiagnosisText::reduceIsRed({1.0}));
}
