// Every text that speaks of the core clusters, on the three machines that matter: a Linux PC with
// one kind of core, a Linux hybrid (4 + 4) and the original wording, which never changes.
#include "diagnosis/insight.h"
#include "engine/level.h"
#include "processes/cluster_wording.h"
#include "processes/known.h"
#include "ui/text/app_row_text.h"
#include "ui/text/stress_text.h"
#include "ui/text/view_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace tarvolo {
namespace {

// The core layout a text is judged on. An eCount of 0 selects the wording for a CPU with one kind
// of core.
struct Machine {
    Platform platform;
    int eCount;
    int pCount; // 0 without a cluster split, as the probes report it
    int processors;
};

const Machine linuxOneKind{Platform::desktopLinux, 0, 0, 8};
const Machine linuxHybrid{Platform::desktopLinux, 4, 4, 8};
const Machine original{Platform::macOS, 4, 4, 8};
// macOS without a cluster split. It checks which macOS texts change when no clusters are reported,
// and which stay the same as the hybrid macOS wording.
const Machine originalOneKind{Platform::macOS, 0, 0, 8};

// The monitor's state on `m` with its efficiency cores at `e` and the others at `p`.
MonitorState loaded(const Machine& m, double e, double p)
{
    // The first eCount cores get load `e` and the rest get `p`. On linuxHybrid at (0.6, 0.15),
    // cores 0–3 run at 0.6 and cores 4–7 at 0.15. With eCount 0, every core gets `p`.
    MonitorState s;
    s.eCount = m.eCount;
    s.pCount = m.pCount;
    for (int i = 0; i < m.processors; ++i)
        s.cores.push_back(i < m.eCount ? e : p);
    return s;
}

// Joins the four bullets, each followed by "|", which is why the expected strings end in "|".
std::string all(const std::array<std::string, 4>& items)
{
    std::string out;
    for (const auto& i : items)
        out += i + "|";
    return out;
}

// One text to check: a function of the machine, plus the expected result on each machine. A
// missing originalOneKind means the result equals `original`.
struct Row {
    const char* what;
    std::function<std::string(const Machine&)> text;
    std::string oneKind, hybrid, original;
    std::optional<std::string> originalOneKind = std::nullopt; // when the original differs without clusters
};

std::vector<Row> rows()
{
    // Each insight row uses one (e, p) load on every machine. On one kind of core every core takes
    // `p`, so (0.6, 0.15) reads as 15% on average. On macOS with no split, the same load is
    // reported as performance 15%, efficiency 0%.
    auto insightAt = [](double e, double p) {
        return [e, p](const Machine& m) { return insight(loaded(m, e, p)); };
    };
    // Only the E count is passed to the wording, so the platform set by the caller chooses between
    // the Linux and macOS texts.
    auto meaningOf = [](Level l) {
        return [l](const Machine& m) { return std::string(meaning(l, m.eCount)); };
    };
    return {
        {"header",
         [](const Machine& m) {
             // 16 × 2^30 bytes reads "16 GB". Without a split, Linux gives the plain processor
             // count. macOS always uses the split form, counting all 8 processors as performance
             // cores and 0 as efficiency cores.
             return ViewText::headerLine(MachineInfo{"AMD Ryzen 7", "Desk", 16.0 * (1 << 30), m.processors}, m.pCount,
                                         m.eCount);
         },
         "AMD Ryzen 7 \u00b7 8 cores \u00b7 16 GB \u00b7 Desk",
         "AMD Ryzen 7 \u00b7 4 performance + 4 efficiency cores \u00b7 16 GB \u00b7 Desk",
         "AMD Ryzen 7 \u00b7 4 performance + 4 efficiency cores \u00b7 16 GB \u00b7 Desk",
         "AMD Ryzen 7 \u00b7 8 performance + 0 efficiency cores \u00b7 16 GB \u00b7 Desk"},
        {"idle meaning", meaningOf(Level::idle),
         "The CPU is mostly asleep. The cores wake now and then for background chores and sleep in between to save "
         "power. This is where your computer spends most of its life.",
         "The CPU is mostly asleep. Efficiency cores handle background chores; performance cores are parked to save "
         "battery. This is where your computer spends most of its life.",
         "The CPU is mostly asleep. Efficiency cores handle background chores; performance cores are parked to save "
         "battery. This is where your Mac spends most of its life."},
        {"light meaning", meaningOf(Level::light),
         "Everyday work \u2014 browsing, chat, music, typing. The cores work in short bursts and sleep in between, so "
         "power use stays low.",
         "Everyday work \u2014 browsing, chat, music, typing. Usually only the efficiency cores and the odd "
         "performance-core burst. Battery life is excellent here.",
         "Everyday work \u2014 browsing, chat, music, typing. Usually only the efficiency cores and the odd "
         "performance-core burst. Battery life is excellent here."},
        {"moderate meaning", meaningOf(Level::moderate),
         "Real work is happening: compiling, a busy web app, video calls. The cores are busy much of the time. Still "
         "plenty of headroom.",
         "Real work is happening: compiling, a busy web app, video calls. Performance cores are waking up regularly. "
         "Still plenty of headroom.",
         "Real work is happening: compiling, a busy web app, video calls. Performance cores are waking up regularly. "
         "Still plenty of headroom."},
        {"heavy meaning", meaningOf(Level::heavy),
         "Sustained demanding work: exports, builds, heavy tabs. The cores are mostly busy; the fan may spin up and "
         "power use climbs noticeably.",
         "Sustained demanding work: exports, builds, heavy tabs. Performance cores are mostly busy; the fan may spin "
         "up and battery drains noticeably faster.",
         "Sustained demanding work: exports, builds, heavy tabs. Performance cores are mostly busy; the fan may spin "
         "up and battery drains noticeably faster."},
        {"insight, both clusters saturated", insightAt(0.9, 0.9), "The cores are doing the heavy lifting (90% busy).",
         "Both clusters are saturated \u2014 this is the chip's true maximum. Expect the fan and higher temps if it "
         "continues.",
         "Both clusters are saturated \u2014 this is the chip's true maximum. Expect the fan and higher temps if it "
         "continues.",
         "The performance cores are doing the heavy lifting (90% busy). macOS moved this work to the fast cores "
         "because it's foreground/urgent."},
        {"insight, performance cores busy", insightAt(0.3, 0.7), "The cores are doing the heavy lifting (70% busy).",
         "The performance cores are doing the heavy lifting (70% busy).",
         "The performance cores are doing the heavy lifting (70% busy). macOS moved this work to the fast cores "
         "because it's foreground/urgent."},
        {"insight, efficiency cores busy", insightAt(0.6, 0.15),
         "The cores are 15% busy on average, with room to spare.",
         "Work is running on the efficiency cores (60% busy) while the performance cores rest.",
         "Work is running on the efficiency cores (60% busy) while the performance cores rest \u2014 that's macOS "
         "saving power on background tasks.",
         "Load is spread across clusters: performance 15%, efficiency 0%."},
        {"insight, nearly idle", insightAt(0.15, 0.05),
         "The cores are nearly idle. This is the lowest-power state the CPU can be in while awake.",
         "Performance cores are parked and efficiency cores are nearly idle. This is the lowest-power state the CPU "
         "can be in while awake.",
         "Performance cores are parked and efficiency cores are nearly idle. This is the lowest-power state the CPU "
         "can be in while awake."},
        {"insight, spread", insightAt(0.3, 0.3), "The cores are 30% busy on average, with room to spare.",
         "Load is spread across clusters: performance 30%, efficiency 30%.",
         "Load is spread across clusters: performance 30%, efficiency 30%.",
         "Load is spread across clusters: performance 30%, efficiency 0%."},
        {"stress card note", [](const Machine& m) { return StressText::idleNote(m.eCount); },
         "Low load = 1 background thread at the lowest priority. Max load = one busy thread per core.",
         "Low load = 1 background thread, kept on the E-cores. Max load = one busy thread per core.",
         "Low load = 1 background thread (macOS sends it to an E-core). Max load = one busy thread per core."},
        {"low usage", [](const Machine& m) { return all(StressText::lowUsage(m.eCount)); },
         "One or two cores do the work in short bursts.|The other cores sleep, so the processor draws little power.|"
         "Fans stay quiet, and power use is at its lowest.|Apps respond instantly because nothing is "
         "waiting.|",
         "Efficiency cores do the work at a fraction of the power.|Performance cores sleep, so the chip draws little "
         "power.|Fan stays off, battery lasts all day.|Apps respond instantly because nothing is waiting.|",
         "Efficiency cores do the work at a fraction of the power.|Performance cores sleep \u2014 the chip may draw "
         "well under 1 W.|Fan stays off, battery lasts all day.|Apps respond instantly because nothing is waiting.|"},
        {"max usage", [](const Machine& m) { return all(StressText::maxUsage(m.pCount, m.eCount, m.processors)); },
         "All 8 cores run at top clock.|CPU power jumps several-fold; temps climb.|Fan ramps up; sustained load may "
         "slightly reduce clocks (thermal throttling).|New tasks queue behind busy ones \u2014 the UI can stutter.|",
         "All 4 P-cores run at top clock, E-cores join in.|CPU power jumps several-fold; temps climb.|Fan ramps up; "
         "sustained load may slightly reduce clocks (thermal throttling).|New tasks queue behind busy ones \u2014 the "
         "UI can stutter.|",
         "All 4 P-cores run at top clock (~3.2 GHz on M1), E-cores join in.|CPU power jumps to roughly 15\u201320 W; "
         "temps climb.|Fan ramps up; sustained load may slightly reduce clocks (thermal throttling).|New tasks queue "
         "behind busy ones \u2014 the UI can stutter.|",
         "All 8 P-cores run at top clock (~3.2 GHz on M1), E-cores join in.|CPU power jumps to roughly 15\u201320 W; "
         "temps climb.|Fan ramps up; sustained load may slightly reduce clocks (thermal throttling).|New tasks queue "
         "behind busy ones \u2014 the UI can stutter.|"},
        {"slow-down tooltip", [](const Machine& m) { return AppRowText::throttleHelp(m.eCount); },
         "Lowers its priority so other work goes first. It keeps working at full speed whenever nothing else needs the "
         "CPU.",
         "Moves it to the efficiency cores at the lowest priority. It keeps working, just more slowly and using less "
         "power.",
         "Moves it to the efficiency cores at the lowest priority. It keeps working, just more slowly and using less "
         "power."},
        {"catalogue fallback for an app",
         [](const Machine& m) {
             // An unknown executable, given a path that looks native to each platform, gets the
             // catalogue's fallback fix. Only on macOS does Slow down mention efficiency cores;
             // Linux hybrid still describes a lower priority.
             return Known::lookup("frob", m.platform == Platform::macOS ? "/Applications/Frob.app/Contents/MacOS/frob"
                                                                        : "/opt/frob/frob")
                 .fix;
         },
         "If you're not using it, quit it. If you need it, Slow down lowers its priority so other work goes first.",
         "If you're not using it, quit it. If you need it, Slow down lowers its priority so other work goes first.",
         "If you're not using it, quit it. If you need it, Slow down moves it to the efficiency cores.",
         "If you're not using it, quit it. If you need it, Slow down moves it to the efficiency cores."},
        {"core labels",
         [](const Machine& m) {
             std::string out;
             // With no E cores, Linux numbers the cores from 1 and macOS labels them P1–P8. With
             // four E cores, E1–E4 come first and the P numbering starts again at P1.
             for (int i = 0; i < m.processors; ++i)
                 out += coreLabel(i, m.eCount) + " ";
             return out;
         },
         "1 2 3 4 5 6 7 8 ", "E1 E2 E3 E4 P1 P2 P3 P4 ", "E1 E2 E3 E4 P1 P2 P3 P4 ", "P1 P2 P3 P4 P5 P6 P7 P8 "},
        {"core columns",
         [](const Machine& m) {
             // With an E count of 0, the performance caption says all cores are of one kind. The
             // efficiency caption is left the same.
             return std::string(clusterWording(ClusterWording::efficiencyCaption, m.eCount)) + "|" +
                    std::string(clusterWording(ClusterWording::performanceCaption, m.eCount));
         },
         // On one kind of core the efficiency column is not shown at all (the card test checks).
         "Efficiency (E) \u2014 slow, sips power|All cores are of one kind",
         "Efficiency (E) \u2014 slow, sips power|Performance (P) \u2014 fast, power hungry",
         "Efficiency (E) \u2014 slow, sips power|Performance (P) \u2014 fast, power hungry"},
    };
}

TEST(ClusterWording, EveryTextOnEachKindOfMachine)
{
    for (const Row& r : rows()) {
        // The platform is scoped to each single call, so every machine's text is produced under
        // its own platform and nothing leaks into the next row.
        auto on = [&](const Machine& m) {
            PlatformProfile::Scoped profile(m.platform);
            return r.text(m);
        };
        EXPECT_EQ(on(linuxOneKind), r.oneKind) << r.what;
        EXPECT_EQ(on(linuxHybrid), r.hybrid) << r.what;
        EXPECT_EQ(on(original), r.original) << r.what;
        // Without a separate value, macOS with no split must read exactly like hybrid macOS.
        EXPECT_EQ(on(originalOneKind), r.originalOneKind.value_or(r.original)) << r.what;
    }
}

TEST(ClusterWording, NoLinuxTextOnOneKindOfCoreNamesAClusterOrABattery)
{
    PlatformProfile::Scoped profile(Platform::desktopLinux);
    // Walks every ClusterWording by index, up to clusterWordingCount, and builds it with no E
    // cores on Linux.
    for (std::size_t i = 0; i < clusterWordingCount; ++i) {
        const auto w = static_cast<ClusterWording>(i);
        // These only ever show on a machine with both clusters.
        if (w == ClusterWording::insightSaturated || w == ClusterWording::insightEfficiency ||
            w == ClusterWording::efficiencyCaption)
            continue;
        const std::string t(clusterWording(w, 0));
        // The fragments leave out their first letter, so both "Efficiency" and "efficiency" (and
        // "Battery" and "battery") are caught.
        for (const char* word : {"fficiency", "erformance", "E-core", "P-core", "parked", "attery", "M1", "macOS"})
            EXPECT_EQ(t.find(word), std::string::npos) << t;
    }
}

TEST(ClusterWording, FillInReplacesOnlyItsMarks)
{
    // Each "{p}" is replaced by the first value and each "{e}" by the second, at every occurrence.
    // An unknown mark and an unclosed "{p" stay as written, and an empty template stays empty.
    EXPECT_EQ(fillIn("{p} and {e}, {p}", "4", "2"), "4 and 2, 4");
    EXPECT_EQ(fillIn("{x} {p", "4"), "{x} {p");
    EXPECT_EQ(fillIn("", "4"), "");
}

} // namespace
} // namespace tarvolo
