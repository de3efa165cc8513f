#pragma once
#include <string_view>

namespace tarvolo {

// A terminal window program (or a terminal multiplexer's server): what it starts, the person
// typed in. By executable name.
bool isTerminalProgram(std::string_view programName);

} // namespace tarvolo
