#pragma once
#include "platform/thermal.h"

#include <vector>

namespace tarvolo {

// lm-sensors' library (libsensors.so.5), loaded at run time: Tarvolo neither links it nor needs
// it to start. Read through it, temperatures honour the user's sensors configuration (ignored
// and relabelled sensors, computed corrections) exactly as the `sensors` tool does.
class LmSensors {
public:
    // The library, loaded and initialised with the system's configuration once per process;
    // null where it is not installed or will not initialise.
    static LmSensors* shared();
    // Loads `file` unless a library is already loaded; null when it cannot be loaded or
    // initialised. The library keeps its state in globals, so there is only ever one.
    static LmSensors* open(const char* file);

    // Every temperature of every detected chip, with its limits; safe from any thread.
    std::vector<ChipTemperature> temperatures();

    struct Api;

private:
    explicit LmSensors(const Api& api);
    const Api& api_;
};

} // namespace tarvolo
