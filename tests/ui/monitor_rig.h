#pragma once
// A monitor on scripted probes, settings in memory, a fake clock, hand-run work and fake desktop
// applications: enough to drive one card or the relief sheet without a window.
#include "support/monitor_rig.h"
#include "support/widgets_app.h"

#include <map>
#include <memory>
#include <string>

namespace tarvolo::test {

// The shared rig of fakes, on a QApplication, with a steady load and a benchmark that returns
// `benchResult` at once.
struct CardMonitorRig : MonitorRig {
    explicit CardMonitorRig(int eff = 0, int perf = 4, std::map<std::string, std::string> settings = {})
    {
        widgetsApp(); // before anything else creates a core application
        Options o;
        o.eff = eff;
        o.perf = perf;
        o.settings = std::move(settings);
        o.benchmark = [this] { return benchResult; };
        build(std::move(o));
        probes->steady.assign(static_cast<std::size_t>(eff + perf), 0.0);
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

    Scores benchResult;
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
