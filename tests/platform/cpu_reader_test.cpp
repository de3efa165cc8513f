#include "platform/cpu_reader.h"

#include "support/fixture_tree.h"

#include <gtest/gtest.h>

using namespace tarvolo;
using tarvolo::test::FixtureTree;

namespace {

std::string line(int cpu, unsigned long user, unsigned long nice, unsigned long sys, unsigned long idle)
{
    return "cpu" + std::to_string(cpu) + " " + std::to_string(user) + " " + std::to_string(nice) + " " +
           std::to_string(sys) + " " + std::to_string(idle) + " 0 0 0 0 0 0\n";
}

} // namespace

TEST(CPUReader, FirstSampleIsZerosThenMeasuresTheInterval)
{
    FixtureTree t;
    t.write("proc/stat", "cpu  0 0 0 0\n" + line(0, 100, 0, 0, 100) + line(1, 100, 0, 0, 100) +
                             line(2, 5, 0, 5, 10) + "intr 0\n");
    CPUReader r(SystemRoot{t.root()}, {0, 1, 2});
    EXPECT_EQ(r.sample(), (std::vector<double>{0, 0, 0}));

    // cpu0: 30 busy / 70 idle; cpu1: all nice; cpu2: nothing elapsed.
    t.write("proc/stat", line(0, 120, 0, 10, 170) + line(1, 100, 50, 0, 100) + line(2, 5, 0, 5, 10));
    auto v = r.sample();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_DOUBLE_EQ(v[0], 0.3);
    EXPECT_DOUBLE_EQ(v[1], 1.0);
    EXPECT_DOUBLE_EQ(v[2], 0.0);
}

TEST(CPUReader, FailedReadKeepsThePreviousCounters)
{
    FixtureTree t;
    t.write("proc/stat", line(0, 0, 0, 0, 0));
    CPUReader r(SystemRoot{t.root()}, {0});
    r.sample();
    auto before = r.prev();

    t.write("proc/stat", "cpu0 5 0 0"); // truncated
    EXPECT_TRUE(r.sample().empty());
    EXPECT_EQ(r.prev(), before);
    t.remove("proc/stat");
    EXPECT_TRUE(r.sample().empty());
    EXPECT_EQ(r.prev(), before);

    // The next good sample spans the whole time since the last good one.
    t.write("proc/stat", line(0, 50, 0, 0, 50));
    EXPECT_EQ(r.sample(), (std::vector<double>{0.5}));
}

TEST(CPUReader, CountChangeGivesOneRoundOfZeros)
{
    FixtureTree t;
    t.write("proc/stat", line(0, 0, 0, 0, 0) + line(1, 0, 0, 0, 0));
    CPUReader r(SystemRoot{t.root()}, {0, 1});
    r.sample();
    t.write("proc/stat", line(0, 10, 0, 0, 10)); // cpu1 went offline
    EXPECT_EQ(r.sample(), (std::vector<double>{0}));
    t.write("proc/stat", line(0, 20, 0, 0, 10));
    EXPECT_EQ(r.sample(), (std::vector<double>{1.0}));
}

TEST(CPUReader, CounterGoingBackwardsReadsZeroThenMeasuresFromTheNewValues)
{
    // cpu1 stays steady at 25 % beside each case, so only the broken processor reads 0.
    struct Case {
        const char* what;
        std::string after; // cpu0's line in the second sample (was 1000 busy, 1000 idle)
    };
    const Case cases[] = {
        {"busy falls", line(0, 10, 0, 0, 1100)},
        {"idle+iowait falls by 10", line(0, 1050, 0, 0, 990)},
        {"every counter resets", line(0, 3, 0, 1, 5)},
    };
    for (const auto& c : cases) {
        FixtureTree t;
        t.write("proc/stat", line(0, 1000, 0, 0, 1000) + line(1, 1000, 0, 0, 1000));
        CPUReader r(SystemRoot{t.root()}, {0, 1});
        r.sample();
        t.write("proc/stat", c.after + line(1, 1025, 0, 0, 1075));
        EXPECT_EQ(r.sample(), (std::vector<double>{0.0, 0.25})) << c.what;
        // The next sample measures from the values that went backwards: 40 busy of 100.
        const Ticks base = r.prev()[0];
        t.write("proc/stat", line(0, base.user + 40, 0, base.system, base.idle + 60) + line(1, 1050, 0, 0, 1150));
        EXPECT_EQ(r.sample(), (std::vector<double>{0.4, 0.25})) << c.what;
    }
}

TEST(CPUReader, CountersNearTheTopOfTheirRange)
{
    const std::string max = "18446744073709551615";
    auto all = [](const std::string& v) {
        std::string l = "cpu0";
        for (int f = 0; f < 10; ++f)
            l += " " + v;
        return l + "\n";
    };
    FixtureTree t;
    CPUReader r(SystemRoot{t.root()}, {0});
    // Every field moves from 5 to 2^64-1: three busy fields of four moved alike, whatever their
    // sums overflow to.
    t.write("proc/stat", all("5"));
    r.sample();
    t.write("proc/stat", all(max));
    auto v = r.sample();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_DOUBLE_EQ(v[0], 0.75);

    // user wraps past 2^64 to 5: the new baseline, like a reset, not 100 %.
    t.write("proc/stat", line(0, 18446744073709551605ul, 0, 0, 1000));
    r.sample();
    t.write("proc/stat", line(0, 5, 0, 0, 1100));
    EXPECT_EQ(r.sample(), (std::vector<double>{0.0}));
    t.write("proc/stat", line(0, 35, 0, 0, 1170));
    EXPECT_EQ(r.sample(), (std::vector<double>{0.3}));
}

TEST(CPUReader, HotPlugWithTheSameCountMatchesProcessorsByNumber)
{
    FixtureTree t;
    // cpu2 busy all the time, cpu4 idle all the time.
    t.write("proc/stat", line(0, 0, 0, 0, 100) + line(1, 0, 0, 0, 100) + line(2, 500, 0, 0, 0));
    CPUReader r(SystemRoot{t.root()}, {0, 1, 2});
    r.sample();
    // cpu2 goes offline and cpu4 comes online: still three processors.
    t.write("proc/stat", line(0, 10, 0, 0, 190) + line(1, 0, 0, 0, 200) + line(4, 0, 0, 0, 100000));
    EXPECT_EQ(r.sample(), (std::vector<double>{0.1, 0.0, 0.0})); // cpu4: nothing to compare with
    t.write("proc/stat", line(0, 20, 0, 0, 280) + line(1, 0, 0, 0, 300) + line(4, 0, 0, 0, 100100));
    EXPECT_EQ(r.sample(), (std::vector<double>{0.1, 0.0, 0.0}));
    // And back: cpu2 returns in its own place, first with nothing to compare with.
    t.write("proc/stat", line(0, 30, 0, 0, 370) + line(1, 0, 0, 0, 400) + line(2, 600, 0, 0, 0));
    EXPECT_EQ(r.sample(), (std::vector<double>{0.1, 0.0, 0.0}));
    t.write("proc/stat", line(0, 30, 0, 0, 470) + line(1, 0, 0, 0, 500) + line(2, 700, 0, 0, 0));
    EXPECT_EQ(r.sample(), (std::vector<double>{0.0, 0.0, 1.0}));
}

TEST(CPUReader, ReportsEfficiencyClusterFirst)
{
    FixtureTree t("intel_hybrid");
    std::string stat;
    for (int c = 0; c < 20; ++c)
        stat += line(c, 0, 0, 0, 0);
    t.write("proc/stat", stat);
    CPUReader r{SystemRoot{t.root()}};
    r.sample();
    // Only the efficiency core cpu12 and the performance core cpu0 get busy.
    stat.clear();
    for (int c = 0; c < 20; ++c)
        stat += line(c, c == 12 || c == 0 ? 100 : 0, 0, 0, c == 12 || c == 0 ? 0 : 100);
    t.write("proc/stat", stat);
    auto v = r.sample();
    ASSERT_EQ(v.size(), 20u);
    EXPECT_EQ(r.order().front(), 12);
    EXPECT_EQ(v[0], 1.0); // E1 = cpu12
    EXPECT_EQ(v[8], 1.0); // P1 = cpu0
    EXPECT_EQ(v[1] + v[7] + v[9] + v[19], 0.0);
}
