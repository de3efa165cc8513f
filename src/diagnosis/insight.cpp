/*
 * Picks one cluster sentence from the mean use of the performance and efficiency ranges and fills
 * in both percentages. The cases are tested in order and the first match wins.
 */
#include "diagnosis/insight.h"

#include "diagnosis/wording.h"
#include "processes/cluster_wording.h"

namespace tarvolo {

std::string insight(const MonitorState& s)
{
    if (s.cores.empty())
        return "Measuring\u2026";
    const double p = s.mean(s.pRange());
    const double e = s.mean(s.eRange());
    auto say = [&](ClusterWording w) { return fillIn(clusterWording(w, s.eCount), pct(p), pct(e)); };
    if (p > 0.8 && e > 0.8)
        return say(ClusterWording::insightSaturated);
    if (p > 0.6)
        return say(ClusterWording::insightPerformance);
    // Reached only when p is at most 0.6, so a busy efficiency cluster alone with p between 0.2
    // and 0.6 falls through to the spread case.
    if (e > 0.5 && p < 0.2)
        return say(ClusterWording::insightEfficiency);
    if (p < 0.1 && e < 0.2)
        return say(ClusterWording::insightParked);
    return say(ClusterWording::insightSpread);
}

} // namespace tarvolo
