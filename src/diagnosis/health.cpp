/*
 * Scores health by starting at 100 and subtracting capped penalties for CPU use, queue length,
 * swap, nearly full memory and heat. Each penalty that applies is kept with its text, and the raw
 * score picks one of five labels and colours.
 */
#include "diagnosis/health.h"

#include "diagnosis/wording.h"

#include <algorithm>

namespace tarvolo {

namespace {

constexpr double kGiB = 1073741824.0;

int heatPenalty(Thermal t)
{
    switch (t) {
    case Thermal::unknown:
    case Thermal::nominal: return 0;
    case Thermal::fair: return 5;
    case Thermal::serious: return 15;
    case Thermal::critical: break;
    }
    return 25; // anything beyond critical counts as critical
}

} // namespace

Health health(const MonitorState& s)
{
    Health h;
    const double n = std::max<double>(1, static_cast<double>(s.cores.size()));
    const double x = s.now();

    // Up to 40 points scaled from the busy fraction, left out under 4 points; x = 0.5 gives 20.
    if (int p = std::min(truncated(x * 40), 40); p >= 4)
        h.factors.push_back({"CPU " + pct(x) + " busy", p});

    const double perCore = s.load[0] / n;
    // Ten points per unit of load above one per core, at most 20: a load of 12 on 8 cores is 1.5
    // per core, giving 5.
    if (int p = truncated(std::max(perCore - 1, 0.0) * 10); p > 0)
        h.factors.push_back({format1("%.1f\u00d7 more work than cores", perCore), std::min(p, 20)});

    // Four points per GiB swapped, reaching the cap of 20 at 5 GiB.
    if (int p = truncated(s.swap / kGiB * 4); p > 0)
        h.factors.push_back({format1("%.1f GB swapped to disk", s.swap / kGiB), std::min(p, 20)});

    // The max with 1 keeps the divisor from being zero.
    if (s.mem.first / std::max(s.mem.second, 1.0) > 0.85)
        h.factors.push_back({"Memory nearly full", 10});

    if (int p = heatPenalty(s.thermal); p > 0)
        h.factors.push_back({"Chip is hot", p});

    int total = 0;
    for (const auto& f : h.factors)
        total += f.second;
    // Penalties can reach 40+20+20+10+25 = 115, so the raw score can fall to -15 and still picks
    // "Overloaded".
    const int score = 100 - total;
    if (score >= 85)
        h.label = "Excellent", h.color = NamedColor::green;
    else if (score >= 70)
        h.label = "Good", h.color = NamedColor::teal;
    else if (score >= 50)
        h.label = "Fair", h.color = NamedColor::yellow;
    else if (score >= 30)
        h.label = "Struggling", h.color = NamedColor::orange;
    else
        h.label = "Overloaded", h.color = NamedColor::red;
    // Only the stored score is clamped at 0; the label was chosen from the raw value.
    h.score = std::max(score, 0);
    return h;
}

} // namespace tarvolo
