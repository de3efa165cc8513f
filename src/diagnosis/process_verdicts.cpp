/*
 * Derives CPU totals per kind, how long groups have been hot, which restartable services count as
 * stuck, and the hot map carried from one refresh to the next. nextHotSince keeps the start times
 * in hotSince stable, and busyFor and stuckServices measure against them.
 */
#include "diagnosis/process_verdicts.h"

#include <algorithm>
#include <array>

namespace tarvolo {

std::vector<std::pair<Kind, double>> byKind(const MonitorState& s)
{
    // Indexed by each Kind's numeric value, one slot per entry of allKinds.
    std::array<double, std::size(allKinds)> total{};
    for (const AppGroup& g : s.groups)
        total[static_cast<std::size_t>(g.info().kind)] += g.cpu;
    std::vector<std::pair<Kind, double>> out;
    for (Kind k : allKinds)
        if (total[static_cast<std::size_t>(k)] >= kindFloor)
            out.emplace_back(k, total[static_cast<std::size_t>(k)]);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

double busyFor(const MonitorState& s, const AppGroup& g, Time now)
{
    auto it = s.hotSince.find(g.key);
    return it == s.hotSince.end() ? 0 : now - it->second;
}

std::vector<AppGroup> stuckServices(const MonitorState& s, Time now)
{
    std::vector<AppGroup> out;
    for (const AppGroup& g : s.groups) {
        auto it = s.hotSince.find(g.key);
        // The bound is inclusive: a group hot since 100 counts as stuck at now = 220.
        if (it != s.hotSince.end() && now - it->second >= stuckAge && !g.restartNames().empty())
            out.push_back(g);
    }
    return out;
}

std::map<std::string, Time> nextHotSince(const std::map<std::string, Time>& previous,
                                         const std::vector<AppGroup>& groups, Time now)
{
    std::map<std::string, Time> next;
    for (const AppGroup& g : groups) {
        // Written as a negation, so a NaN cpu counts as not hot.
        if (!(g.cpu >= hotMark))
            continue;
        auto it = previous.find(g.key);
        // A group hot since 100 and still hot at 250 keeps 100; one that cools off is dropped, so
        // if it heats up again its clock restarts.
        next[g.key] = it != previous.end() ? it->second : now;
    }
    return next;
}

} // namespace tarvolo
