#pragma once
// The window's dependencies on fakes, shared by the ui_* benchmarks: scripted readings, no timer
// (each benchmark ticks by hand), a manual work queue and an empty process list.
#include "ui/window/main_window.h"

#include "platform/actions.h"
#include "platform/process_source.h"
#include "platform/running_apps.h"

#include <memory>
#include <random>
#include <vector>

namespace tarvolo::bench {

// Eight cores with random but repeatable loads on a mid-range machine.
class ScriptedProbes : public SystemProbes {
public:
    std::vector<double> sample() override
    {
        std::vector<double> v(8);
        for (auto& x : v)
            x = dist(rng);
        return v;
    }
    std::pair<double, double> memory() override { return {6e9, 16e9}; }
    std::array<double, 3> loadAvg() override { return {1.2, 1.1, 0.9}; }
    Thermal thermal() override { return Thermal::nominal; }
    double swapUsed() override { return 0; }
    int effCores() const override { return 4; }
    int perfCores() const override { return 4; }
    std::mt19937 rng{42};
    std::uniform_real_distribution<double> dist{0.0, 1.0};
};

// Callers replace what their cards need (running apps, actions) before building the window.
inline MainWindow::Deps windowDeps(std::shared_ptr<ManualWorkQueue> work,
                                   std::shared_ptr<FakeProcessSource> procs = std::make_shared<FakeProcessSource>())
{
    MainWindow::Deps d;
    d.monitor.probes = std::make_unique<ScriptedProbes>();
    d.monitor.startTimer = false;
    d.monitor.work = std::move(work);
    d.monitor.windows = std::make_shared<FakeWindows>();
    d.monitor.procs = std::move(procs);
    d.monitor.settings = std::make_shared<MemorySettings>();
    d.monitor.clock = std::make_shared<SteadyClock>();
    d.monitor.actions = std::make_shared<RecordingActions>();
    d.monitor.apps = std::make_shared<FakeRunningApps>();
    d.monitor.uid = 1000;
    d.machine = MachineInfo{"Bench CPU", "Bench", 16e9, 8};
    return d;
}

} // namespace tarvolo::bench
