/*
 * Chooses the wording the interface shows about CPU clusters and load. The text depends on the
 * platform and on whether the machine has efficiency cores. Each ClusterWording names one row of
 * the rows table, and each row holds three variants: macOS, Linux with an efficiency cluster, and
 * Linux with cores of one kind. clusterWording picks the variant, and fillIn puts the performance
 * and efficiency figures into its "{p}" and "{e}" slots. coreLabel names individual cores, with
 * efficiency cores numbered first.
 */
#include "processes/cluster_wording.h"

#include <iterator>

namespace tarvolo {

namespace {

// One table entry per ClusterWording. clusterWording indexes rows by the enum's value, so the
// entry's position must equal id.
struct Row {
    ClusterWording id;
    std::string_view original; // as first written, about a machine with both clusters
    std::string_view onLinux;  // Linux with an efficiency cluster: only what Linux makes good
    std::string_view oneKind;  // Linux without one: every core of one kind
};

// Linux does not move foreground work to the fast cores nor park cores to save power on its own,
// so those claims go; the M1's clock and power figures are not this machine's.
constexpr Row rows[] = {
    {ClusterWording::coreCount, "{p} performance + {e} efficiency cores", "{p} performance + {e} efficiency cores",
     "{p} cores"},
    {ClusterWording::levelIdle,
     "The CPU is mostly asleep. Efficiency cores handle background chores; performance cores are parked to save "
     "battery. This is where your Mac spends most of its life.",
     "The CPU is mostly asleep. Efficiency cores handle background chores; performance cores are parked to save "
     "battery. This is where your computer spends most of its life.",
     "The CPU is mostly asleep. The cores wake now and then for background chores and sleep in between to save "
     "power. This is where your computer spends most of its life."},
    {ClusterWording::levelLight,
     "Everyday work \u2014 browsing, chat, music, typing. Usually only the efficiency cores and the odd "
     "performance-core burst. Battery life is excellent here.",
     "Everyday work \u2014 browsing, chat, music, typing. Usually only the efficiency cores and the odd "
     "performance-core burst. Battery life is excellent here.",
     "Everyday work \u2014 browsing, chat, music, typing. The cores work in short bursts and sleep in between, so "
     "power use stays low."},
    {ClusterWording::levelModerate,
     "Real work is happening: compiling, a busy web app, video calls. Performance cores are waking up regularly. "
     "Still plenty of headroom.",
     "Real work is happening: compiling, a busy web app, video calls. Performance cores are waking up regularly. "
     "Still plenty of headroom.",
     "Real work is happening: compiling, a busy web app, video calls. The cores are busy much of the time. Still "
     "plenty of headroom."},
    {ClusterWording::levelHeavy,
     "Sustained demanding work: exports, builds, heavy tabs. Performance cores are mostly busy; the fan may spin up "
     "and battery drains noticeably faster.",
     "Sustained demanding work: exports, builds, heavy tabs. Performance cores are mostly busy; the fan may spin up "
     "and battery drains noticeably faster.",
     "Sustained demanding work: exports, builds, heavy tabs. The cores are mostly busy; the fan may spin up and "
     "power use climbs noticeably."},
    {ClusterWording::insightSaturated,
     "Both clusters are saturated \u2014 this is the chip's true maximum. Expect the fan and higher temps if it "
     "continues.",
     "Both clusters are saturated \u2014 this is the chip's true maximum. Expect the fan and higher temps if it "
     "continues.",
     // E is 0 without an efficiency cluster, so this one never shows there.
     "Both clusters are saturated \u2014 this is the chip's true maximum. Expect the fan and higher temps if it "
     "continues."},
    {ClusterWording::insightPerformance,
     "The performance cores are doing the heavy lifting ({p} busy). macOS moved this work to the fast cores because "
     "it's foreground/urgent.",
     "The performance cores are doing the heavy lifting ({p} busy).", "The cores are doing the heavy lifting ({p} busy)."},
    {ClusterWording::insightEfficiency,
     "Work is running on the efficiency cores ({e} busy) while the performance cores rest \u2014 that's macOS saving "
     "power on background tasks.",
     "Work is running on the efficiency cores ({e} busy) while the performance cores rest.",
     "Work is running on the efficiency cores ({e} busy) while the performance cores rest."}, // never without them
    {ClusterWording::insightParked,
     "Performance cores are parked and efficiency cores are nearly idle. This is the lowest-power state the CPU can "
     "be in while awake.",
     "Performance cores are parked and efficiency cores are nearly idle. This is the lowest-power state the CPU can "
     "be in while awake.",
     "The cores are nearly idle. This is the lowest-power state the CPU can be in while awake."},
    {ClusterWording::insightSpread, "Load is spread across clusters: performance {p}, efficiency {e}.",
     "Load is spread across clusters: performance {p}, efficiency {e}.",
     "The cores are {p} busy on average, with room to spare."},
    {ClusterWording::stressIdleNote,
     "Low load = 1 background thread (macOS sends it to an E-core). Max load = one busy thread per core.",
     "Low load = 1 background thread, kept on the E-cores. Max load = one busy thread per core.",
     "Low load = 1 background thread at the lowest priority. Max load = one busy thread per core."},
    {ClusterWording::lowUsageWork, "Efficiency cores do the work at a fraction of the power.",
     "Efficiency cores do the work at a fraction of the power.", "One or two cores do the work in short bursts."},
    {ClusterWording::lowUsagePower, "Performance cores sleep \u2014 the chip may draw well under 1 W.",
     "Performance cores sleep, so the chip draws little power.",
     "The other cores sleep, so the processor draws little power."},
    {ClusterWording::lowUsageFan, "Fan stays off, battery lasts all day.", "Fan stays off, battery lasts all day.",
     "Fans stay quiet, and power use is at its lowest."},
    {ClusterWording::maxUsageCores, "All {p} P-cores run at top clock (~3.2 GHz on M1), E-cores join in.",
     "All {p} P-cores run at top clock, E-cores join in.", "All {p} cores run at top clock."},
    {ClusterWording::maxUsagePower, "CPU power jumps to roughly 15\u201320 W; temps climb.",
     "CPU power jumps several-fold; temps climb.", "CPU power jumps several-fold; temps climb."},
    // Slowing down gives the lowest CPU priority, and on a hybrid processor also keeps the process
    // on the efficiency cores; a process at the lowest priority still runs flat out on a free CPU.
    {ClusterWording::slowDownHelp,
     "Moves it to the efficiency cores at the lowest priority. It keeps working, just more slowly and using less "
     "power.",
     "Moves it to the efficiency cores at the lowest priority. It keeps working, just more slowly and using less "
     "power.",
     "Lowers its priority so other work goes first. It keeps working at full speed whenever nothing else needs the "
     "CPU."},
    // The catalogue does not know the machine, so the Linux sentence holds for both kinds.
    {ClusterWording::appFallbackFix,
     "If you're not using it, quit it. If you need it, Slow down moves it to the efficiency cores.",
     "If you're not using it, quit it. If you need it, Slow down lowers its priority so other work goes first.",
     "If you're not using it, quit it. If you need it, Slow down lowers its priority so other work goes first."},
    {ClusterWording::efficiencyCaption, "Efficiency (E) \u2014 slow, sips power", "Efficiency (E) \u2014 slow, sips power",
     "Efficiency (E) \u2014 slow, sips power"}, // no such column without them
    {ClusterWording::performanceCaption, "Performance (P) \u2014 fast, power hungry",
     "Performance (P) \u2014 fast, power hungry", "All cores are of one kind"},
};

// Checked at compile time, so adding a ClusterWording without a matching row, or putting rows out
// of order, stops the build instead of letting clusterWording read the wrong sentence or past the
// table's end.
constexpr bool rowsInOrder()
{
    if (std::size(rows) != clusterWordingCount)
        return false;
    for (std::size_t i = 0; i < std::size(rows); ++i)
        if (static_cast<std::size_t>(rows[i].id) != i)
            return false;
    return true;
}
static_assert(rowsInOrder(), "one row per ClusterWording, in declaration order");

} // namespace

// Only desktop Linux with no efficiency cores counts. macOS never does, and an eCount of zero or
// below is treated the same.
bool oneKindOfCore(Platform p, int eCount) { return p == Platform::desktopLinux && eCount <= 0; }

// macOS always gets the original text, whatever eCount says. On desktop Linux with eCount 0 the
// oneKind text is used, e.g. coreCount gives "{p} cores", and with eCount 4 it gives "{p}
// performance + {e} efficiency cores".
std::string_view clusterWording(Platform p, ClusterWording w, int eCount)
{
    const Row& r = rows[static_cast<std::size_t>(w)];
    if (p == Platform::macOS)
        return r.original;
    return oneKindOfCore(p, eCount) ? r.oneKind : r.onLinux;
}

// Only the exact three-character tokens "{p}" and "{e}" are replaced; anything else, such as "{x}"
// or a "{p" at the end, is copied as it is. With p "8", "{p} cores" becomes "8 cores". The reserve
// is only a size estimate.
std::string fillIn(std::string_view pattern, std::string_view p, std::string_view e)
{
    std::string out;
    out.reserve(pattern.size() + p.size() + e.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The i + 2 check keeps pattern[i + 2] in range when a '{' sits near the end.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            (pattern[i + 1] == 'p' || pattern[i + 1] == 'e')) {
            out += pattern[i + 1] == 'p' ? p : e;
            // Together with the loop's own step this moves past all three characters of the token.
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Efficiency cores come first and each kind is numbered from 1. With eCount 4, index 2 is "E3" and
// index 5 is "P2". Where oneKindOfCore(eCount) holds, the label is just the index plus one, index
// 0 giving "1".
std::string coreLabel(int index, int eCount)
{
    if (oneKindOfCore(eCount))
        return std::to_string(index + 1);
    return index < eCount ? "E" + std::to_string(index + 1) : "P" + std::to_string(index - eCount + 1);
}

} // namespace tarvolo
