#pragma once
#include "platform/clusters.h"
#include "platform/cpu_reader.h"
#include "platform/system_probes.h"
#include "platform/system_root.h"

namespace tarvolo {

class LinuxProbes : public SystemProbes {
public:
    explicit LinuxProbes(SystemRoot root = {}) : LinuxProbes(root, readClusters(root)) {}
    std::vector<double> sample() override { return reader_.sample(); }
    std::pair<double, double> memory() override;
    std::array<double, 3> loadAvg() override;
    Thermal thermal() override;
    Pressure pressure() override { return readPressure(root_); }
    double swapUsed() override;
    int effCores() const override { return eff_; }
    int perfCores() const override { return perf_; }

private:
    LinuxProbes(SystemRoot root, const CoreClusters& clusters);

    SystemRoot root_;
    CPUReader reader_;
    int eff_ = 0;
    int perf_ = 0;
    // Installed memory walks every memory block, so it is read once rather than every tick.
    double installed_ = 0;
};

} // namespace tarvolo
