#pragma once
#include "processes/platform_profile.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvolo {

// Every user-facing text that speaks of the processor's core clusters (efficiency and
// performance cores, parking, what the scheduler does with them). Most Linux PCs have one kind of
// core (eCount 0): there the Linux profile says what is true of such a machine. The other profile
// keeps its texts whatever the machine. "{p}" and "{e}" mark where fillIn puts the numbers.
enum class ClusterWording {
    coreCount,          // header: "{p} performance + {e} efficiency cores"
    levelIdle,          // meaning(Level::idle)
    levelLight,         // meaning(Level::light)
    levelModerate,      // meaning(Level::moderate)
    levelHeavy,         // meaning(Level::heavy)
    insightSaturated,   // insight, both clusters above 80 %
    insightPerformance, // insight, performance cores above 60 %: "{p}" busy
    insightEfficiency,  // insight, efficiency cores busy while the performance cores rest: "{e}"
    insightParked,      // insight, nearly idle
    insightSpread,      // insight, otherwise: "{p}" and "{e}"
    stressIdleNote,     // stress card, while no load runs
    lowUsageWork,       // explain card, "Low usage" bullets naming the cores
    lowUsagePower,
    lowUsageFan,
    maxUsageCores,      // explain card, first "Max usage" bullet: "{p}" cores
    maxUsagePower,
    slowDownHelp,       // apps card, the "Slow down" tooltip
    appFallbackFix,     // catalogue fallback for an installed application
    efficiencyCaption,  // "Every core", efficiency column
    performanceCaption, // "Every core", performance column (the only one on one kind of core)
};

inline constexpr std::size_t clusterWordingCount = static_cast<std::size_t>(ClusterWording::performanceCaption) + 1;

// Whether a profile speaks of one kind of core on a machine with `eCount` efficiency processors:
// only the Linux profile does, and only without an efficiency cluster.
bool oneKindOfCore(Platform p, int eCount);
inline bool oneKindOfCore(int eCount) { return oneKindOfCore(PlatformProfile::current().platform(), eCount); }

std::string_view clusterWording(Platform p, ClusterWording w, int eCount);
// In the current profile.
inline std::string_view clusterWording(ClusterWording w, int eCount)
{
    return clusterWording(PlatformProfile::current().platform(), w, eCount);
}

// `pattern` with every "{p}" replaced by `p` and every "{e}" by `e`.
std::string fillIn(std::string_view pattern, std::string_view p, std::string_view e = {});

// A processor's label in the window and the report: "E1".. for the efficiency cluster, "P1"..
// after it; plain "1".. where the profile speaks of one kind of core.
std::string coreLabel(int index, int eCount);

} // namespace tarvolo
