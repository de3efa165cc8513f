#pragma once
// A monitor on scripted probes, settings in memory, a fake clock, hand-run work and fake desktop
// applications: enough to drive one card or the relief sheet without a window.
#include "monitor/monitor.h"

#include "support/fake_probes.h"
#include "support/widgets_app.h"

#include <map>
#include <memory>
#include <string>

namespace tarvolo::test {

struct MonitorRig {
    explicit MonitorRig(int eff = 0, int perf = 4, std::map<std::string, std::string> settings = {})
    {
        widgetsApp();
        auto p = std::make_unique<FakeProbes>(eff, perf);
        p->steady.assign(static_cast<std::size_t>(eff + perf), 0.0);
        probes = p.get();
        auto st = std::make_unique<MemorySettings>();
        st->values = std::move(settings);
        store = st.get();
        Monitor::Deps d;
        d.probes = std::move(p);
        d.settings = std::move(st);
        d.clock = clock;
        d.work = work;
        d.windows = windows;
        d.startTimer = false;
        d.procs = procs;
        d.actions = std::make_unique<RecordingActions>();
        d.uid = 1000;
        d.apps = apps;
        d.benchmark = [this] { return benchResult; };
        monitor = std::make_unique<Monitor>(std::move(d));
        work->runAll(); // the snapshot taken at start
    }
    Monitor& m() { return *monitor; }
    // One visible tick at a steady load on every processor.
    void tick(double load, double seconds = 2)
    {
        probes->steady.assign(probes->steady.size(), load);
        clock->advance(seconds);
        monitor->update();
    }
    // A finished process refresh.
    void snapshot()
    {
        monitor->refreshProcs();
        work->runAll();
    }

    FakeProbes* probes = nullptr;
    MemorySettings* store = nullptr;
    Scores benchResult;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<ManualWorkQueue> work = std::make_shared<ManualWorkQueue>();
    std::shared_ptr<FakeWindows> windows = std::make_shared<FakeWindows>();
    std::shared_ptr<FakeProcessSource> procs = std::make_shared<FakeProcessSource>();
    std::shared_ptr<FakeRunningApps> apps = std::make_shared<FakeRunningApps>();
    std::unique_ptr<Monitor> monitor;
};

inline RunningApp runningApp(std::string id, std::string name, bool active = false)
{
    RunningApp a;
    a.bundleId = std::move(id);
    a.localizedName = std::move(name);
    a.bundlePath = "/usr/share/applications/" + a.bundleId + ".desktop";
    a.active = active;
    return a;
}

} // namespace tarvolo::test
