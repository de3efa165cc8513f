#pragma once
#include "engine/monitor_state.h"

#include <string>

namespace tarvolo {

// One sentence naming the current load level and the kind of software behind it.
std::string headline(const MonitorState& s);

} // namespace tarvolo
