#include "ui/text/stress_text.h"

#include "processes/platform_profile.h"

#include <algorithm>

namespace tarvolo::StressText {

std::optional<std::string> runningLine(const std::optional<std::string>& mode, int left)
{
    if (!mode)
        return std::nullopt;
    return *mode + " \u2014 " + std::to_string(left) + "s left";
}

std::string idleNote() { return std::string(wording(Wording::stressIdleNote)); }

std::string explainTitle(const std::string& chip) { return "Low usage vs max usage on this " + chip; }

std::array<std::string, 4> lowUsage()
{
    return {"Efficiency cores do the work at a fraction of the power.",
            "Performance cores sleep \u2014 the chip may draw well under 1 W.",
            "Fan stays off, battery lasts all day.", "Apps respond instantly because nothing is waiting."};
}

std::array<std::string, 4> maxUsage(int pCount, int eCount, int processors)
{
    if (pCount <= 0 && eCount <= 0)
        pCount = std::max(0, processors);
    return {"All " + std::to_string(std::max(0, pCount)) +
                " P-cores run at top clock (~3.2 GHz on M1), E-cores join in.",
            "CPU power jumps to roughly 15\u201320 W; temps climb.",
            "Fan ramps up; sustained load may slightly reduce clocks (thermal throttling).",
            "New tasks queue behind busy ones \u2014 the UI can stutter."};
}

std::string bullet(const std::string& item) { return "\u2022 " + item; }

} // namespace tarvolo::StressText
