/*
 * Checks the diagnosis rules against hand-built monitor states at a fixed time, kNow. The rules
 * cover the run queue, restartable services that stay hot, kernel CPU with its cause, swap, a
 * security product, this program's own CPU, and the busiest application. Cases compare exact
 * texts, and some also compare icon and color; the all-clear text is expected when no rule fires.
 * PlatformProfile::Scoped switches to macOS for the rest of a test, which changes the platform
 * named in the wording.
 */
#include "diagnosis/findings.h"

#include "diagnosis_fixtures.h"
#include "processes/platform_profile.h"

#include <gtest/gtest.h>

using namespace tarvolo;
using namespace tarvolo::test;

namespace {

// hotSince times are subtracted from this fixed time to give durations.
constexpr Time kNow = 10000;

// Reduces findings to their texts so whole lists compare in one expectation.
std::vector<std::string> texts(const std::vector<Finding>& fs)
{
    std::vector<std::string> out;
    for (const auto& f : fs)
        out.push_back(f.text);
    return out;
}

const std::string kAllClear8 = "No problems detected. Load is within what your 8 cores can handle.";

} // namespace

TEST(Findings, RunQueueFiresAboveOneAndAHalfTimesTheCores)
{
    struct Case {
        double load1;
        std::vector<std::string> texts;
    };
    // The rule needs a load above 1.5 × 8 = 12. So 12.0 stays clear, 12.1 fires and reads as 12
    // threads at 1.5×, and 40 gives 40 / 8 = 5.0×.
    const Case cases[] = {
        {12.0, {kAllClear8}},
        {12.1,
         {"12 threads are waiting for CPU on 8 cores, 1.5\u00d7 more work than the chip can run at once. That's why "
          "everything feels slow: apps queue behind each other."}},
        {40,
         {"40 threads are waiting for CPU on 8 cores, 5.0\u00d7 more work than the chip can run at once. That's why "
          "everything feels slow: apps queue behind each other."}},
    };
    for (const Case& c : cases) {
        MonitorState s = idleMachine(8);
        s.load = {c.load1, 0, 0};
        EXPECT_EQ(texts(findings(s, kNow)), c.texts) << c.load1;
    }
    MonitorState s = idleMachine(8);
    s.load = {12.1, 0, 0};
    auto f = findings(s, kNow);
    EXPECT_EQ(f[0].icon, "hourglass");
    EXPECT_EQ(f[0].color, NamedColor::red);
}

// A load made of tasks blocked on I/O is no queue for the CPU: the CPU's pressure tells them apart.
TEST(Findings, RunQueueNeedsSomeoneWaitingForTheCpuWhereTheKernelSays)
{
    struct Case {
        std::optional<double> cpuPressure;
        bool fires;
    };
    // With no pressure figures the load alone decides. With them, a CPU pressure of 1.0 or more is
    // also required, so 0.99 holds back a load of 20 on 8 cores.
    const Case cases[] = {
        {std::nullopt, true}, // no pressure figures: the rule as it is
        {0.0, false},
        {0.99, false},
        {1.0, true},
        {63.5, true},
    };
    for (const Case& c : cases) {
        MonitorState s = idleMachine(8);
        s.load = {20, 0, 0};
        s.pressure.cpu = c.cpuPressure;
        s.pressure.io = 80; // waiting for the disk says nothing about the CPU
        const auto f = findings(s, kNow);
        EXPECT_EQ(f[0].icon == "hourglass", c.fires) << c.cpuPressure.value_or(-1);
    }
}

TEST(Findings, BeforeTheFirstTickCountsOneCoreForTheRunQueue)
{
    // A default state has no cores and no processor count, so one core is counted. That makes 1.6
    // > 1.5 fire, shown as 2 threads at 1.6×.
    MonitorState s;
    s.load = {1.6, 0, 0};
    EXPECT_EQ(texts(findings(s, kNow)),
              std::vector<std::string>{"2 threads are waiting for CPU on 1 cores, 1.6\u00d7 more work than the chip can "
                                       "run at once. That's why everything feels slow: apps queue behind each other."});
    s.load = {0, 0, 0};
    // With cores still empty, this count gives the 8 in the all-clear text.
    s.processors = 8; // seen by the sampler at the start
    auto f = findings(s, kNow);
    EXPECT_EQ(texts(f), std::vector<std::string>{kAllClear8});
    EXPECT_EQ(f[0].icon, "checkmark.circle");
    EXPECT_EQ(f[0].color, NamedColor::green);
}

TEST(Findings, StuckServiceNamesItsShareAndHowLong)
{
    MonitorState s = idleMachine(8);
    s.groups = {group("trustd", 30, "/usr/libexec/trustd"), group("fseventsd", 60, "/usr/sbin/fseventsd")};
    // Durations are kNow minus these, so 130 s reads as 2 min; fseventsd's 4000 s cannot matter.
    s.hotSince = {{"trustd", kNow - 130}, {"fseventsd", kNow - 4000}};
    auto f = findings(s, kNow);
    ASSERT_EQ(f.size(), 1u); // fseventsd is not restartable, so never stuck
    EXPECT_EQ(f[0].text, "trustd has been using 30% of a core for 2 min. It looks stuck. Restarting it is safe: "
                         "Linux relaunches it immediately.");
    EXPECT_EQ(f[0].icon, "arrow.triangle.2.circlepath");
    EXPECT_EQ(f[0].color, NamedColor::orange);

    // For the rest of this test the platform is macOS, and the relaunch sentence names it.
    PlatformProfile::Scoped original(Platform::macOS);
    EXPECT_EQ(findings(s, kNow)[0].text, "trustd has been using 30% of a core for 2 min. It looks stuck. Restarting "
                                         "it is safe: macOS relaunches it immediately.");
}

TEST(Findings, StuckServicesOnePerServiceInListOrder)
{
    MonitorState s = idleMachine(8);
    s.groups = {group("mds_stores", 250, "/System/mds_stores"), group("trustd", 95, "/usr/libexec/trustd")};
    // 5400 s shows as 1.5 h and 120 s as 2 min; 250 and 95 percent show as 2.5 and 0.9 cores.
    s.hotSince = {{"mds_stores", kNow - 5400}, {"trustd", kNow - 120}};
    EXPECT_EQ(texts(findings(s, kNow)),
              (std::vector<std::string>{
                  "mds_stores has been using 2.5 cores for 1.5 h. It looks stuck. Restarting it is safe: Linux "
                  "relaunches it immediately.",
                  "trustd has been using 0.9 cores for 2 min. It looks stuck. Restarting it is safe: Linux relaunches "
                  "it immediately.",
              }));
}

TEST(Findings, KernelFindingAndItsCause)
{
    struct Case {
        double cpu;
        Thermal thermal;
        double swap;
        std::vector<std::string> texts;
    };
    // Swap of 2e9 bytes / 1,073,741,824 ≈ 1.86, shown as 1.9 GB; the kernel group holds no memory,
    // hence 0.0 GB.
    const std::string swapLine = "1.9 GB of memory has been pushed to disk (swap). Swapping costs CPU and makes "
                                 "everything slower. Biggest memory users: Linux kernel 0.0 GB.";
    // The threshold is 40 percent of a core. The cause named is heat for serious or critical
    // thermal states, memory when swap exceeds 1e9 bytes, and I/O or cooling otherwise; 150
    // percent reads as 1.5 cores.
    const Case cases[] = {
        {39.9, Thermal::nominal, 0, {kAllClear8}},
        {40, Thermal::serious, 2e9,
         {"Linux kernel is at 40% of a core. That usually means the chip is hot and Linux is throttling it. It is a "
          "symptom; fixing the other items calms it.",
          swapLine}},
        {150, Thermal::critical, 0,
         {"Linux kernel is at 1.5 cores. That usually means the chip is hot and Linux is throttling it. It is a "
          "symptom; fixing the other items calms it."}},
        {40, Thermal::fair, 2e9,
         {"Linux kernel is at 40% of a core. That usually means memory is full and Linux is swapping to disk. It is "
          "a symptom; fixing the other items calms it.",
          swapLine}},
        {40, Thermal::fair, 1e9,
         {"Linux kernel is at 40% of a core. That usually means it is servicing heavy I/O or cooling the chip. It is "
          "a symptom; fixing the other items calms it."}},
    };
    for (const Case& c : cases) {
        MonitorState s = idleMachine(8);
        s.groups = {group("Linux kernel", c.cpu)};
        s.thermal = c.thermal;
        s.swap = c.swap;
        EXPECT_EQ(texts(findings(s, kNow)), c.texts) << c.cpu;
    }
}

TEST(Findings, KernelMatchesTheExactKeyOnly)
{
    MonitorState s = idleMachine(8);
    // A lowercase key does not fire, and the group is not reported as the busiest either, since no
    // total load is set.
    s.groups = {group("linux kernel", 90)};
    EXPECT_EQ(texts(findings(s, kNow)), std::vector<std::string>{kAllClear8});
}

TEST(Findings, SwapListsTheThreeBiggestMemoryUsers)
{
    MonitorState s = idleMachine(8);
    // memKB / 1,048,576 gives GB, so the groups hold 3, 1, 2 and 0.5 GB; the list is sorted by
    // memory and stops at three.
    s.groups = {group("A", 4, "/opt/a", 3 * 1048576.0), group("B", 3, "/opt/b", 1 * 1048576.0),
                group("C", 2, "/opt/c", 2 * 1048576.0), group("D", 1, "/opt/d", 0.5 * 1048576.0)};
    s.swap = 1e9;
    EXPECT_EQ(texts(findings(s, kNow)), std::vector<std::string>{kAllClear8}); // exactly 1e9 is not above
    s.swap = 2.5 * kGB;
    auto f = findings(s, kNow);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].text, "2.5 GB of memory has been pushed to disk (swap). Swapping costs CPU and makes everything "
                         "slower. Biggest memory users: A 3.0 GB, C 2.0 GB, B 1.0 GB.");
    EXPECT_EQ(f[0].icon, "memorychip");
    EXPECT_EQ(f[0].color, NamedColor::yellow);

    s.groups.clear();
    // With no groups the list is empty, yet the sentence still closes with its period.
    EXPECT_EQ(findings(s, kNow)[0].text, "2.5 GB of memory has been pushed to disk (swap). Swapping costs CPU and "
                                         "makes everything slower. Biggest memory users: .");
}

TEST(Findings, SwapTiesKeepTheGroupOrder)
{
    MonitorState s = idleMachine(8);
    // A and C tie at 1 GB and keep their group order after B; D, also tied, falls beyond third
    // place.
    s.groups = {group("A", 4, "/opt/a", 1048576.0), group("B", 3, "/opt/b", 2 * 1048576.0),
                group("C", 2, "/opt/c", 1048576.0), group("D", 1, "/opt/d", 1048576.0)};
    s.swap = 2 * kGB;
    EXPECT_EQ(findings(s, kNow)[0].text, "2.0 GB of memory has been pushed to disk (swap). Swapping costs CPU and "
                                         "makes everything slower. Biggest memory users: B 2.0 GB, A 1.0 GB, C 1.0 GB.");
}

TEST(Findings, OnlyTheFirstSecurityGroupCounts)
{
    struct Case {
        double first, second;
        std::vector<std::string> texts;
    };
    // Norton at 5 stays clear although Symantec Agent is at 50; 9.9 is under the threshold, and 10
    // fires.
    const Case cases[] = {
        {5, 50, {kAllClear8}},
        {9.9, 0, {kAllClear8}},
        {10, 0,
         {"Norton is using 10% of a core directly, and its file and web scanning adds work for the file indexer "
          "too."}},
        {120, 5,
         {"Norton is using 1.2 cores directly, and its file and web scanning adds work for the file indexer too."}},
    };
    for (const Case& c : cases) {
        MonitorState s = idleMachine(8);
        s.groups = {group("Norton", c.first), group("Symantec Agent", c.second)};
        EXPECT_EQ(texts(findings(s, kNow)), c.texts) << c.first;
    }
    MonitorState s = idleMachine(8);
    s.groups = {group("Norton", 30)};
    auto f = findings(s, kNow);
    EXPECT_EQ(f[0].icon, "shield.lefthalf.filled");
    EXPECT_EQ(f[0].color, NamedColor::orange);
    // Under macOS the scanning sentence names trustd and Spotlight instead of the file indexer.
    PlatformProfile::Scoped original(Platform::macOS);
    EXPECT_EQ(findings(s, kNow)[0].text, "Norton is using 30% of a core directly, and its file and web scanning adds "
                                         "work for trustd and Spotlight too.");
}

TEST(Findings, ThisProgram)
{
    MonitorState s = idleMachine(8);
    // 9.9 percent stays clear and 12 fires, matched on the key tarvolo.
    s.groups = {group("tarvolo", 9.9)};
    EXPECT_EQ(texts(findings(s, kNow)), std::vector<std::string>{kAllClear8});
    s.groups = {group("tarvolo", 12)};
    auto f = findings(s, kNow);
    EXPECT_EQ(texts(f), std::vector<std::string>{"Tarvolo itself is using 12% of a core. Set Refresh to 5s to make it "
                                                 "lighter. It stops updating whenever the window is hidden."});
    EXPECT_EQ(f[0].icon, "gauge.with.needle");
    EXPECT_EQ(f[0].color, NamedColor::teal);
}

TEST(Findings, BusiestApplicationOnlyWhenNothingElseFired)
{
    const std::string busiest = "Google Chrome is the busiest (2.5 cores). See below for what it is and how to calm it.";
    struct Case {
        double load;
        double swap;
        bool groups;
        std::size_t count;
        std::string first;
    };
    // The busiest application is reported when the load in total is 0.6 or more and there are
    // groups. Any other finding, such as swap, replaces it.
    const Case cases[] = {
        {0.7, 0, true, 1, busiest},
        {0.6, 0, true, 1, busiest},
        {0.59, 0, true, 1, kAllClear8},
        {0.7, 0, false, 1, kAllClear8}, // no snapshot yet
        {0.7, 2e9, true, 1, "1.9 GB of memory has been pushed to disk (swap). Swapping costs CPU and makes "
                            "everything slower. Biggest memory users: Google Chrome 0.0 GB, tarvolo 0.0 GB."},
    };
    for (const Case& c : cases) {
        MonitorState s = idleMachine(8);
        s.total = {0.1, c.load};
        s.swap = c.swap;
        if (c.groups)
            s.groups = {group("Google Chrome", 250, "/opt/google/chrome/chrome"), group("tarvolo", 2)};
        auto f = findings(s, kNow);
        ASSERT_EQ(f.size(), c.count) << c.load;
        EXPECT_EQ(f[0].text, c.first) << c.load;
    }
    MonitorState s = idleMachine(8);
    s.total = {0.9};
    s.groups = {group("Google Chrome", 250, "/opt/google/chrome/chrome")};
    auto f = findings(s, kNow);
    EXPECT_EQ(f[0].icon, "flame");
    EXPECT_EQ(f[0].color, NamedColor::red);
}

TEST(Findings, RulesKeepTheirOrderAndEveryReadMakesNewIds)
{
    // Two cores make a load of 4 exceed 1.5 × 2 = 3, so every rule except the busiest fires
    // together.
    MonitorState s = idleMachine(2);
    s.load = {4, 0, 0};
    s.swap = 3 * kGB;
    s.groups = {group("Linux kernel", 60), group("Norton", 50), group("tarvolo", 20), group("trustd", 60, "/usr/libexec/trustd")};
    s.hotSince = {{"trustd", kNow - 200}};
    auto f = findings(s, kNow);
    std::vector<std::string> icons;
    for (const auto& x : f)
        icons.push_back(x.icon);
    // The fixed order: run queue, stuck service, kernel, swap, security, this program.
    EXPECT_EQ(icons, (std::vector<std::string>{"hourglass", "arrow.triangle.2.circlepath", "thermometer.sun",
                                               "memorychip", "shield.lefthalf.filled", "gauge.with.needle"}));
    auto again = findings(s, kNow);
    // A second call on the same state yields fresh ids, and ids also differ within one call.
    EXPECT_NE(f[0].id, again[0].id);
    EXPECT_NE(f[0].id, f[1].id);
    EXPECT_EQ(f[0].id.size(), 36u);
}
