#include "diagnosis/insight.h"

#include "diagnosis/wording.h"
#include "processes/platform_profile.h"

namespace tarvolo {

std::string insight(const MonitorState& s)
{
    if (s.cores.empty())
        return "Measuring\u2026";
    const double p = s.mean(s.pRange());
    const double e = s.mean(s.eRange());
    if (p > 0.8 && e > 0.8)
        return "Both clusters are saturated \u2014 this is the chip's true maximum. Expect the fan and higher temps "
               "if it continues.";
    if (p > 0.6)
        return "The performance cores are doing the heavy lifting (" + pct(p) +
               std::string(wording(Wording::insightPerformanceEnd));
    if (e > 0.5 && p < 0.2)
        return "Work is running on the efficiency cores (" + pct(e) +
               std::string(wording(Wording::insightEfficiencyEnd));
    if (p < 0.1 && e < 0.2)
        return "Performance cores are parked and efficiency cores are nearly idle. This is the lowest-power state "
               "the CPU can be in while awake.";
    return "Load is spread across clusters: performance " + pct(p) + ", efficiency " + pct(e) + ".";
}

} // namespace tarvolo
