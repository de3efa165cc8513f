/*
 * Checks the machine probes against recorded machine trees: each probe reads files under a
 * SystemRoot and has to fall back to "?", 0, an empty result or Thermal::unknown when a file is
 * missing, garbled or out of range. A parameterised suite runs the same probes, both the Sys
 * functions and LinuxProbes, over four fixture trees and compares them with one MachineCase row
 * each. Further tests edit a copy of a fixture with FixtureTree to test garbage files, sensors
 * that fail to read, the board-zone rule, offline processors and values too large to be real.
 */
#include "platform/clusters.h"
#include "platform/linux/linux_probes.h"
#include "platform/loadavg.h"
#include "platform/meminfo.h"
#include "platform/sys.h"

#include "support/fixture_tree.h"

#include <gtest/gtest.h>

using namespace tarvolo;
using tarvolo::test::fixture;
using tarvolo::test::FixtureTree;

namespace {
// Divisor for comparing byte counts in gibibytes, both for the table's installedGiB and for the
// literal 16 GiB total.
constexpr double GiB = 1024.0 * 1024.0 * 1024.0;
}

// One expected reading of a fixture tree, naming the tree and what every probe has to report for
// it.
struct MachineCase {
    const char* tree;
    const char* chip;
    const char* model;
    // Efficiency and performance core counts are both 0 where the tree has no split, and active is
    // the number of online processors.
    int eff, perf, active;
    double installedGiB;
    Thermal thermal;
};

class Machines : public ::testing::TestWithParam<MachineCase> {};

TEST_P(Machines, ProbesReadTheFixtureMachine)
{
    // Each row is checked twice, once through the Sys functions and once through LinuxProbes, so
    // that both paths agree on the same tree.
    const auto& c = GetParam();
    SystemRoot root{fixture(c.tree)};
    EXPECT_EQ(Sys::chip(root), c.chip);
    EXPECT_EQ(Sys::model(root), c.model);
    EXPECT_EQ(Sys::effCores(root), c.eff);
    EXPECT_EQ(Sys::perfCores(root), c.perf);
    EXPECT_EQ(Sys::activeProcessors(root), c.active);
    // installedGiB can be fractional: arm_biglittle's 3964000 kB × 1024 / GiB comes to about 3.78.
    EXPECT_DOUBLE_EQ(Sys::installedMemory(root) / GiB, c.installedGiB);
    EXPECT_EQ(readThermal(root), c.thermal);
    EXPECT_EQ(Sys::loadAvg(root).size(), 3u);

    LinuxProbes probes(root);
    EXPECT_EQ(probes.effCores(), c.eff);
    EXPECT_EQ(probes.perfCores(), c.perf);
    // A sample holds one entry per active processor, so offline_cpu gives 3 entries, not 4.
    EXPECT_EQ(probes.sample().size(), static_cast<std::size_t>(c.active));
    EXPECT_DOUBLE_EQ(probes.memory().second / GiB, c.installedGiB);
}

// Each instantiation is named after its tree, so a failure names the fixture.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Machines,
    ::testing::Values(
        MachineCase{"x86_plain", "Intel(R) Core(TM) i7-9700 CPU @ 3.00GHz", "OptiPlex 7070", 0, 0, 8, 16.0,
                    Thermal::nominal},
        MachineCase{"intel_hybrid", "12th Gen Intel(R) Core(TM) i7-12700H", "XPS 15 9520", 8, 12, 20, 32.0,
                    Thermal::fair},
        MachineCase{"arm_biglittle", "Pine64 RockPro64 v2.1", "Pine64 RockPro64 v2.1", 4, 2, 6,
                    3964000.0 * 1024 / GiB, Thermal::serious},
        MachineCase{"offline_cpu", "AMD Ryzen 3 3200G with Radeon Vega Graphics", "?", 0, 0, 3,
                    8000000.0 * 1024 / GiB, Thermal::unknown}),
    [](const auto& info) { return std::string(info.param.tree); });

// Used memory is checked as a kB difference scaled to bytes: 16231420 − 12000000 = 4231420 kB, ×
// 1024 = 4332974080 bytes.
TEST(Sys, MemoryAndSwapInBytes)
{
    SystemRoot root{fixture("x86_plain")};
    auto [used, total] = Sys::memory(root);
    EXPECT_DOUBLE_EQ(used, (16231420.0 - 12000000.0) * 1024);
    // The total is exactly 16 GiB, not the kB figure the used value is built from.
    EXPECT_DOUBLE_EQ(total, 16 * GiB);
    EXPECT_DOUBLE_EQ(Sys::swapUsed(root), (2097148.0 - 1048574.0) * 1024);
    EXPECT_EQ(Sys::loadAvg(root), (std::array<double, 3>{1.52, 0.98, 0.61}));
}

// An empty tree has none of the files, so every probe has to return its fallback rather than fail.
TEST(Sys, EmptyRootFallsBackEverywhere)
{
    FixtureTree t;
    SystemRoot root{t.root()};
    EXPECT_EQ(Sys::chip(root), "?");
    EXPECT_EQ(Sys::model(root), "?");
    EXPECT_EQ(Sys::effCores(root), 0);
    EXPECT_EQ(Sys::perfCores(root), 0);
    EXPECT_EQ(Sys::memory(root), (std::pair<double, double>{0, 0}));
    EXPECT_EQ(Sys::loadAvg(root), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(Sys::swapUsed(root), 0);
    EXPECT_EQ(readThermal(root), Thermal::unknown);
    LinuxProbes probes(root);
    EXPECT_TRUE(probes.sample().empty());
}

TEST(Sys, GarbageFilesFallBack)
{
    FixtureTree t("arm_biglittle");
    // A single unreadable capacity cancels the whole efficiency/performance split, so both counts
    // are 0 and all six processors fall into performance.
    t.write("sys/devices/system/cpu/cpu2/cpu_capacity", "lots\n"); // one bad capacity: no split
    // Fields are parsed left to right, and the first bad one turns it and everything after it into
    // 0, giving {0.5, 0, 0}.
    t.write("proc/loadavg", "0.5 nope 1\n");                      // filled entries kept, rest 0
    // MemAvailable is not a number, so used memory falls back to 0. SwapFree is absent, so swap
    // used is 0 as well.
    t.write("proc/meminfo", "MemTotal: 1000 kB\nMemAvailable: x kB\nSwapTotal: 10 kB\n");
    t.write("sys/class/thermal/thermal_zone0/temp", "\n");      // a sensor that reads nothing
    SystemRoot root{t.root()};
    EXPECT_EQ(Sys::effCores(root), 0);
    EXPECT_EQ(Sys::perfCores(root), 0);
    EXPECT_EQ(readClusters(root).performance.size(), 6u);
    EXPECT_EQ(Sys::loadAvg(root), (std::array<double, 3>{0.5, 0, 0}));
    EXPECT_EQ(Sys::memory(root).first, 0);
    EXPECT_EQ(Sys::swapUsed(root), 0);
    EXPECT_EQ(readThermal(root), Thermal::unknown);
}

TEST(Sys, SensorThatFailsToReadIsSkipped)
{
    // Reading a directory fails with EISDIR, as a sensor returning EIO would.
    FixtureTree t("x86_plain");
    // A directory takes the place of the sensor file, so opening it succeeds but reading it fails.
    t.remove("sys/class/hwmon/hwmon1/temp2_input");
    t.write("sys/class/hwmon/hwmon1/temp2_input/x", "");
    // The one readable sensor at 99000 millidegrees (99 °C) decides the result, and the unreadable
    // one is skipped.
    t.write("sys/class/hwmon/hwmon1/temp1_input", "99000\n");
    EXPECT_EQ(readThermal(SystemRoot{t.root()}), Thermal::serious);
    t.remove("sys/class/hwmon/hwmon1/temp1_input");
    // With only the unreadable sensor left there is no reading at all, so the result is unknown.
    EXPECT_EQ(readThermal(SystemRoot{t.root()}), Thermal::unknown);
}

// A Zen machine: k10temp gives the processor's temperature without limits; the motherboard's
// acpitz zone runs near its critical trip. The board zone is not the processor: it counts only
// where no processor sensor reads.
TEST(Sys, TheBoardZoneCountsOnlyWithoutAProcessorSensor)
{
    FixtureTree t("amd_board");
    // In the unmodified tree the processor sensor reads, so the hot board zone is ignored. With no
    // limits to compare against, the result is unknown.
    EXPECT_EQ(readThermal(SystemRoot{t.root()}), Thermal::unknown);
    // A processor sensor that cannot be read is no processor sensor.
    t.write("sys/class/hwmon/hwmon1/temp1_input", "garbage\n");
    t.write("sys/class/hwmon/hwmon1/temp3_input", "\n");
    // Once both processor inputs fail to parse, no processor sensor counts, and the board zone
    // near its critical trip decides: serious.
    EXPECT_EQ(readThermal(SystemRoot{t.root()}), Thermal::serious);
    t.write("sys/class/hwmon/hwmon2/name", "coretemp\n");
    t.write("sys/class/hwmon/hwmon2/temp1_input", "45000\n");
    t.write("sys/class/hwmon/hwmon2/temp1_crit", "100000\n");
    // A readable coretemp sensor at 45 °C with a 100 °C critical limit makes the board zone
    // irrelevant again.
    EXPECT_EQ(readThermal(SystemRoot{t.root()}), Thermal::nominal);
}

TEST(Clusters, HybridAndOfflineProcessors)
{
    auto hybrid = readClusters(SystemRoot{fixture("intel_hybrid")});
    // order() lists the efficiency cores (12–19) before the performance cores (0–11), so it starts
    // at 12 and ends at 11.
    EXPECT_EQ(hybrid.order().front(), 12);
    EXPECT_EQ(hybrid.order().back(), 11);

    FixtureTree t("intel_hybrid");
    // Taking cpu13 offline removes it from the efficiency list only, leaving seven efficiency
    // cores and all twelve performance cores.
    t.write("sys/devices/system/cpu/online", "0-12,14-19\n"); // an efficiency core offline
    auto c = readClusters(SystemRoot{t.root()});
    EXPECT_EQ(c.efficiency, (std::vector<int>{12, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(c.performance.size(), 12u);

    auto plain = readClusters(SystemRoot{fixture("offline_cpu")});
    EXPECT_TRUE(plain.efficiency.empty());
    // Without a split every online processor counts as performance, and offline cpu2 is left out.
    EXPECT_EQ(plain.performance, (std::vector<int>{0, 1, 3}));
}

TEST(Sys, ValuesNoMachineHasReadAsMissing)
{
    FixtureTree t("x86_plain");
    // 2^64-1 kB of memory and of swap, a block size that makes petabytes, absurd load averages.
    t.write("proc/meminfo", "MemTotal: 18446744073709551615 kB\nMemAvailable: 12 kB\n"
                            "SwapTotal: 18446744073709551615 kB\nSwapFree: 0 kB\n");
    t.write("sys/devices/system/memory/block_size_bytes", "4000000000000000\n");
    t.write("proc/loadavg", "0.5 5000000 1e300 1/100 42\n");
    SystemRoot root{t.root()};
    // MemTotal is beyond the accepted maximum, so the whole reading is dropped even though
    // MemAvailable is plausible.
    EXPECT_EQ(Sys::memory(root), (std::pair<double, double>{0, 0})); // "0.0 of 0.0 GB", not petabytes
    EXPECT_EQ(Sys::swapUsed(root), 0);
    // 5000000 is above the largest accepted load of 4194304, so it and the fields after it become
    // 0.
    EXPECT_EQ(Sys::loadAvg(root), (std::array<double, 3>{0.5, 0, 0}));

    // The largest values that still make sense stay.
    EXPECT_EQ(parseMeminfo("MemTotal: 4398046511104 kB\n").total, kMaxMemoryBytes); // 4 PiB
    // One kB past 4398046511104 kB (4 PiB) is rejected, which shows that the maximum itself is
    // inclusive.
    EXPECT_FALSE(parseMeminfo("MemTotal: 4398046511105 kB\n").total);
    EXPECT_EQ(parseLoadAvg("4194304 0 0"), (std::array<double, 3>{4194304, 0, 0}));
    // 200000 millidegrees is 200.0 °C and is the largest temperature kept. 200001 is rejected.
    EXPECT_EQ(parseMillidegrees("200000"), 200.0);
    EXPECT_FALSE(parseMillidegrees("200001"));
}
