#pragma once
#include "platform/clusters.h"
#include "platform/cpu_reader.h"
#include "platform/system_probes.h"
#include "platform/system_root.h"

#include <future>

namespace tarvolo {

class LinuxProbes : public SystemProbes {
public:
    explicit LinuxProbes(SystemRoot root = {}) : LinuxProbes(root, readClusters(root), {}) {}
    // `installed`: the installed memory of `root`, already being counted elsewhere (the walk
    // over every memory block is the slowest read of a launch).
    LinuxProbes(SystemRoot root, std::shared_future<double> installed)
        : LinuxProbes(root, readClusters(root), std::move(installed)) {}
    std::vector<double> sample() override { return reader_.sample(); }
    std::pair<double, double> memory() override;
    std::array<double, 3> loadAvg() override;
    Thermal thermal() override;
    Pressure pressure() override { return readPressure(root_); }
    double swapUsed() override;
    int effCores() const override { return eff_; }
    int perfCores() const override { return perf_; }

private:
    LinuxProbes(SystemRoot root, const CoreClusters& clusters, std::shared_future<double> installed);

    SystemRoot root_;
    CPUReader reader_;
    int eff_ = 0;
    int perf_ = 0;
    // Installed memory walks every memory block, so it is read once rather than every tick.
    std::shared_future<double> installed_;
};

} // namespace tarvolo
