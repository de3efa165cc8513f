/*
 * Picks the gauge's caption for a load level: the first four come from the cluster wording for the
 * machine's efficiency-core count, while maxed falls out of the switch to one fixed text.
 */
#include "engine/level.h"

#include "processes/cluster_wording.h"

namespace tarvolo {

std::string_view meaning(Level l, int eCount)
{
    switch (l) {
    case Level::idle: return clusterWording(ClusterWording::levelIdle, eCount);
    case Level::light: return clusterWording(ClusterWording::levelLight, eCount);
    case Level::moderate: return clusterWording(ClusterWording::levelModerate, eCount);
    case Level::heavy: return clusterWording(ClusterWording::levelHeavy, eCount);
    case Level::maxed: break;
    }
    return "Every core is saturated. Anything new has to wait its turn, so the UI can feel sluggish. Fine for "
           "short bursts (that's what the chip is for), but if it lasts, find the process responsible below.";
}

} // namespace tarvolo
