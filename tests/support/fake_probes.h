#pragma once
// Scripted machine readings for driving the monitor's tick.
#include "platform/system_probes.h"

#include <deque>

namespace tarvolo::test {

class FakeProbes : public SystemProbes {
public:
    FakeProbes(int eff = 0, int perf = 0) : eff_(eff), perf_(perf) {}

    // Each sample() takes the next scripted sample; when none is left it repeats `steady`.
    std::vector<double> sample() override
    {
        ++samplesTaken;
        if (queue.empty())
            return steady;
        auto v = queue.front();
        queue.pop_front();
        return v;
    }
    std::pair<double, double> memory() override { return mem; }
    std::array<double, 3> loadAvg() override { return load; }
    Thermal thermal() override { return thermalState; }
    Pressure pressure() override { return pressureNow; }
    double swapUsed() override { return swap; }
    int effCores() const override { return eff_; }
    int perfCores() const override { return perf_; }

    std::deque<std::vector<double>> queue;
    std::vector<double> steady{0, 0, 0, 0};
    std::pair<double, double> mem{4e9, 16e9};
    std::array<double, 3> load{1, 2, 3};
    Thermal thermalState = Thermal::nominal;
    Pressure pressureNow;
    double swap = 0;
    int samplesTaken = 0;

private:
    int eff_, perf_;
};

} // namespace tarvolo::test
