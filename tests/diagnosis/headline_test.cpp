/*
 * Checks the one-sentence summary that headline() builds from a MonitorState: a placeholder until
 * there is data, then the load level with its percentage, then which kind of software is named as
 * the biggest user or cause. Every case goes through loaded(), which starts from the shared
 * idleMachine(8) fixture, sets the total load and the groups, and marks a process snapshot as
 * seen. Platform wording is checked under a PlatformProfile::Scoped override for macOS, where the
 * tests expect "Your Mac" and macOS service labels.
 */
#include "diagnosis/headline.h"

#include "diagnosis_fixtures.h"
#include "processes/platform_profile.h"

#include <gtest/gtest.h>

using namespace tarvolo;
using namespace tarvolo::test;

namespace {
// The fixture already has core readings, so a tick counts as done; total is a fraction of the
// machine, so x = 0.5 prints as 50%, and procsSeen says a process snapshot exists.
MonitorState loaded(double x, std::vector<AppGroup> groups)
{
    MonitorState s = idleMachine(8);
    s.total = {x};
    s.groups = std::move(groups);
    s.procsSeen = true;
    return s;
}
} // namespace

TEST(Headline, MeasuringOnlyBeforeTheFirstTickAndSnapshot)
{
    EXPECT_EQ(headline(MonitorState{}), "Measuring\u2026");
    MonitorState s = loaded(0.5, {group("Google Chrome", 80, "/opt/google/chrome/chrome")});
    // Load and groups are filled in, yet with no per-core readings the headline still waits.
    s.cores.clear();
    EXPECT_EQ(headline(s), "Measuring\u2026"); // no tick yet
    MonitorState noSnapshot = loaded(0.5, {});
    // A tick without a process snapshot also waits, even with the load known.
    noSnapshot.procsSeen = false;
    EXPECT_EQ(headline(noSnapshot), "Measuring\u2026");
}

TEST(Headline, NothingBusyEnoughToNameGivesTheLevelAlone)
{
    // Both shares stay below mds at 1% of a core, the smallest share the next test still names, so
    // only the level sentence is expected.
    const std::vector<AppGroup> quiet = {group("trustd", 0.4, "/usr/libexec/trustd"), group("Norton", 0.9)};
    struct Case {
        double x;
        std::vector<AppGroup> groups;
        std::string text;
    };
    const Case cases[] = {
        {0.01, quiet, "Your computer is idle (1%). Nothing to fix."},
        {0.2, {}, "Your computer is light (20%). Nothing to fix."}, // a snapshot with nothing in it
        {0.5, quiet, "Your computer is moderate (50%)."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(headline(loaded(c.x, c.groups)), c.text) << c.x;
    // The macOS profile stays in force until the end of the test.
    PlatformProfile::Scoped original(Platform::macOS);
    EXPECT_EQ(headline(loaded(0.01, quiet)), "Your Mac is idle (1%). Nothing to fix.");
}

TEST(Headline, LevelsAndKinds)
{
    struct Case {
        double x;
        std::vector<AppGroup> groups;
        std::string text;
    };
    // Levels run idle, light, moderate, heavy, maxed out, with 0.29 still light and 0.3 moderate;
    // below moderate at most three names follow, so java is dropped. From moderate up, the kind
    // with the largest total is the cause and its shares are summed: 150 + 100 = 250 prints as 2.5
    // cores, and 50 + 20 = 70 beats builder's 40.
    const Case cases[] = {
        {0.05,
         {group("trustd", 3, "/usr/libexec/trustd"), group("Google Chrome", 0.5, "/opt/google/chrome/chrome"),
          group("mds", 1, "/System/mds")},
         "Your computer is idle (5%). Nothing to fix. The biggest user is Linux background services (trustd, mds)."},
        {0.29,
         {group("node", 20, "/usr/bin/node"), group("python3", 10, "/usr/bin/python3"),
          group("go", 5, "/usr/bin/go"), group("java", 1, "/usr/bin/java")},
         "Your computer is light (29%). Nothing to fix. The biggest user is developer tools (node, python3, go)."},
        {0.3,
         {group("Norton", 40)},
         "Your computer is moderate (30%). The biggest cause is security software: Norton, together using 40% of a "
         "core."},
        {0.6,
         {group("Symantec Agent", 60), group("tarvolo", 70)},
         "Your computer is heavy (60%). The biggest cause is this app: tarvolo, together using 70% of a core."},
        {0.9,
         {group("Google Chrome", 150, "/opt/google/chrome/chrome"), group("Slack", 100, "/usr/lib/slack/slack")},
         "Your computer is maxed out (90%). The biggest cause is your apps: Google Chrome, Slack, together using 2.5 "
         "cores."},
        {0.85,
         {group("kernel_task", 50), group("launchd", 20), group("builder", 40, "/srv/builder/builder")},
         "Your computer is maxed out (85%). The biggest cause is Linux background services: kernel_task, launchd, "
         "together using 70% of a core."},
        {0.7,
         {group("builder", 40, "/srv/builder/builder")},
         "Your computer is heavy (70%). The biggest cause is third-party background software: builder, together "
         "using 40% of a core."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(headline(loaded(c.x, c.groups)), c.text) << c.x;
}

TEST(Headline, OriginalWording)
{
    PlatformProfile::Scoped original(Platform::macOS);
    EXPECT_EQ(headline(loaded(0.05, {group("trustd", 3, "/usr/libexec/trustd"), group("mds", 1, "/System/mds")})),
              "Your Mac is idle (5%). Nothing to fix. The biggest user is macOS background services (trustd, mds).");
}
