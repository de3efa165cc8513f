/*
 * Builds the texts of the stress and explanation cards. Cluster-dependent sentences come from
 * clusterWording, chosen by the efficiency-core count, with counts filled in through fillIn. Each
 * function is stateless and returns a new string or array.
 */
#include "ui/text/stress_text.h"

#include "processes/cluster_wording.h"

#include <algorithm>

namespace tarvolo::StressText {

std::optional<std::string> runningLine(const std::optional<std::string>& mode, int left)
{
    if (!mode)
        return std::nullopt;
    // For mode "Max load" and left 14 this gives "Max load — 14s left". `left` is not clamped, so
    // -3 reads "-3s left".
    return *mode + " \u2014 " + std::to_string(left) + "s left";
}

std::string idleNote(int eCount) { return std::string(clusterWording(ClusterWording::stressIdleNote, eCount)); }

std::string explainTitle(const std::string& chip) { return "Low usage vs max usage on this " + chip; }

std::array<std::string, 4> lowUsage(int eCount)
{
    // Captures eCount so that each of the three worded bullets picks the sentence for this
    // machine's efficiency-core count.
    auto say = [eCount](ClusterWording w) { return std::string(clusterWording(w, eCount)); };
    return {say(ClusterWording::lowUsageWork), say(ClusterWording::lowUsagePower), say(ClusterWording::lowUsageFan),
            "Apps respond instantly because nothing is waiting."};
}

std::array<std::string, 4> maxUsage(int pCount, int eCount, int processors)
{
    // With no positive cluster count there is no split, so every processor counts as a performance
    // core. For example, 0 and 0 with 8 processors gives "8", and a negative processor count gives
    // "0".
    if (pCount <= 0 && eCount <= 0)
        pCount = std::max(0, processors);
    return {fillIn(clusterWording(ClusterWording::maxUsageCores, eCount), std::to_string(std::max(0, pCount))),
            std::string(clusterWording(ClusterWording::maxUsagePower, eCount)),
            "Fan ramps up; sustained load may slightly reduce clocks (thermal throttling).",
            "New tasks queue behind busy ones \u2014 the UI can stutter."};
}

std::string bullet(const std::string& item) { return "\u2022 " + item; }

} // namespace tarvolo::StressText
