#pragma once
#include "engine/monitor_state.h"

#include <string>

namespace tarvolo {

// One sentence on how the work is spread over the performance and efficiency clusters.
std::string insight(const MonitorState& s);

} // namespace tarvolo
