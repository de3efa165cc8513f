#pragma once
#include "platform/pressure.h"
#include "platform/thermal.h"

#include <array>
#include <utility>
#include <vector>

namespace tarvolo {

// What the monitor reads from the machine on its tick. The Linux implementation reads procfs
// and sysfs; tests script the values.
class SystemProbes {
public:
    virtual ~SystemProbes() = default;
    virtual std::vector<double> sample() = 0;            // per-processor busy fractions
    virtual std::pair<double, double> memory() = 0;      // (used, total) bytes
    virtual std::array<double, 3> loadAvg() = 0;
    virtual Thermal thermal() = 0;
    virtual Pressure pressure() { return {}; } // none unless the machine reports it
    virtual double swapUsed() = 0;                       // may be called from any thread
    virtual int effCores() const = 0;
    virtual int perfCores() const = 0;
};

} // namespace tarvolo
