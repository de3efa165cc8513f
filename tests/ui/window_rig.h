#pragma once
// A main window on scripted probes, in-memory settings and a hand-stepped work queue.
#include "bench/scores.h"
#include "platform/actions.h"
#include "platform/process_source.h"
#include "platform/running_apps.h"
#include "ui/window/main_window.h"

#include "support/fake_probes.h"
#include "support/widgets_app.h"

#include <map>
#include <memory>
#include <string>

namespace tarvolo::test {

struct WindowRig {
    // `stored`: what the monitor's settings hold at start (a benchmark record, say);
    // `belowFoldLater`: the cards below the fold wait for the first frame, as in the program.
    explicit WindowRig(int eff = 4, int perf = 4, bool timer = false, bool readOnly = false,
                       std::map<std::string, std::string> stored = {}, bool belowFoldLater = false)
    {
        widgetsApp();
        auto p = std::make_unique<FakeProbes>(eff, perf);
        p->steady.assign(static_cast<std::size_t>(eff + perf > 0 ? eff + perf : 4), 0.0);
        probes = p.get();
        auto s = std::make_unique<MemorySettings>();
        s->values = std::move(stored);
        monitorSettings = s.get();
        MainWindow::Deps d;
        d.monitor.probes = std::move(p);
        d.monitor.settings = std::move(s);
        d.monitor.clock = clock;
        d.monitor.work = work;
        d.monitor.windows = windows;
        d.monitor.startTimer = timer;
        d.monitor.benchmark = [this] { return benchResult; }; // never the real five seconds
        auto src = std::make_shared<FakeProcessSource>();
        src->push({ProcSample{4242, 1000, 12.0, 2048, "/usr/bin/firefox", 1, true, 0, {}, {}}});
        procs = src;
        d.monitor.procs = src;
        d.monitor.uid = 1000;
        // Widget tests never act on a real process: every action is only recorded.
        auto a = std::make_unique<RecordingActions>();
        actions = a.get();
        d.monitor.actions = std::move(a);
        d.monitor.apps = apps;
        d.monitor.readOnly = readOnly;
        d.settings = settings;
        d.machine = MachineInfo{"Test CPU", "Test Model", 16.0 * 1024 * 1024 * 1024, eff + perf};
        d.belowFoldLater = belowFoldLater;
        window = std::make_unique<MainWindow>(std::move(d));
    }
    Monitor& m() { return window->monitor(); }
    // One visible tick, one interval after the previous one, as the timer would run it.
    void tick(std::vector<double> sample)
    {
        clock->advance(m().interval());
        probes->queue.push_back(std::move(sample));
        m().update();
    }

    // Runs the background snapshot and publishes its groups.
    void publishProcs() { work->runAll(); }

    Scores benchResult;
    FakeProbes* probes = nullptr;
    RecordingActions* actions = nullptr;
    std::shared_ptr<FakeProcessSource> procs;
    std::shared_ptr<FakeRunningApps> apps = std::make_shared<FakeRunningApps>();
    MemorySettings* monitorSettings = nullptr;
    std::shared_ptr<MemorySettings> settings = std::make_shared<MemorySettings>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<ManualWorkQueue> work = std::make_shared<ManualWorkQueue>();
    std::shared_ptr<FakeWindows> windows = std::make_shared<FakeWindows>();
    std::unique_ptr<MainWindow> window;
};

} // namespace tarvolo::test
