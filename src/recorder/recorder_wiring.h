#pragma once
#include <memory>

namespace tarvolo {

class Engine;

// The recorder's parts: this machine's probes, its processes read from procfs, and the desktop
// entries of the user's session to name them, as the window names them.
std::unique_ptr<Engine> makeRecorderEngine();

} // namespace tarvolo
