#pragma once
#include "platform/system_root.h"

#include <string>

namespace tarvolo {

// The facts the header line shows, read once at start.
struct MachineInfo {
    std::string chip = "?";
    std::string model = "?";
    double memBytes = 0; // installed memory
    int processors = 0;  // online logical processors

    static MachineInfo read(const SystemRoot& root = {});
    // The same with the installed memory already known (a walk over every memory block).
    static MachineInfo read(const SystemRoot& root, double installedBytes);
};

} // namespace tarvolo
