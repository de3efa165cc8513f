#pragma once
#include "diagnosis/finding.h"
#include "engine/monitor_state.h"

#include <vector>

namespace tarvolo {

// "Why is my CPU busy?": the rules in a fixed order, each appending its findings. Never empty.
std::vector<Finding> findings(const MonitorState& s, Time now);

} // namespace tarvolo
