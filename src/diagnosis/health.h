#pragma once
#include "engine/level.h"
#include "engine/monitor_state.h"

#include <string>
#include <utility>
#include <vector>

namespace tarvolo {

// The health verdict: 100 minus the penalties, a word and a colour for it, and every penalty
// that applied (text, points) in rule order.
struct Health {
    int score = 100;
    std::string label;
    NamedColor color = NamedColor::green;
    std::vector<std::pair<std::string, int>> factors;
};

Health health(const MonitorState& s);

} // namespace tarvolo
