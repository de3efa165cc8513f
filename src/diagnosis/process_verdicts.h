#pragma once
#include "engine/monitor_state.h"
#include "processes/app_group.h"
#include "processes/kind.h"

#include <utility>
#include <vector>

namespace tarvolo {

// A group counts as hot from half a core on, and a hot restartable service as stuck after two
// minutes.
inline constexpr double hotMark = 50;
inline constexpr double stuckAge = 120;
inline constexpr double kindFloor = 1;

// CPU per kind over all groups, kinds with at least `kindFloor` percent, busiest first (equal
// totals in declaration order of Kind).
std::vector<std::pair<Kind, double>> byKind(const MonitorState& s);

// Seconds the group has been hot, 0 when it is not.
double busyFor(const MonitorState& s, const AppGroup& g, Time now);

// Groups, in their order, running a restartable service that has been hot for `stuckAge`.
std::vector<AppGroup> stuckServices(const MonitorState& s, Time now);

// The hot map after a refresh: hot groups keep their earlier start, new ones start at `now`.
std::map<std::string, Time> nextHotSince(const std::map<std::string, Time>& previous,
                                         const std::vector<AppGroup>& groups, Time now);

} // namespace tarvolo
