#pragma once
// A Monitor on fakes only: scripted probes, in-memory settings, a fake clock, hand-stepped
// background and delayed work, fake windows, processes, actions and running applications.
#include "monitor/monitor.h"

#include "support/fake_probes.h"
#include "support/qt_app.h"

#include <map>
#include <memory>
#include <string>

namespace tarvolo::test {

struct MonitorRig {
    struct Options {
        int eff = 0;
        int perf = 0;
        std::map<std::string, std::string> settings;
        bool timer = false; // a real timer never fires here: no event loop runs
        std::function<Scores()> benchmark;
        std::uint32_t uid = 1000;
        std::shared_ptr<WorkQueue> queue; // instead of `work`
        bool readOnly = false;
        std::shared_ptr<ProcessSource> source; // instead of `procs`
    };

    MonitorRig() = default;
    explicit MonitorRig(Options o) { build(std::move(o)); }
    ~MonitorRig()
    {
        // Jobs that never ran hold the queue they post to; drop them so nothing is left behind.
        monitor.reset();
        work->jobs.clear();
        work->posts.clear();
        work->delayed.clear();
    }
    MonitorRig(const MonitorRig&) = delete;
    MonitorRig& operator=(const MonitorRig&) = delete;

    void build(Options o)
    {
        qtApp();
        auto p = std::make_unique<FakeProbes>(o.eff, o.perf);
        probes = p.get();
        auto st = std::make_unique<MemorySettings>();
        st->values = std::move(o.settings);
        store = st.get();
        auto a = std::make_unique<RecordingActions>();
        actions = a.get();
        Monitor::Deps d;
        d.probes = std::move(p);
        d.settings = std::move(st);
        d.clock = clock;
        d.work = o.queue ? o.queue : work;
        d.windows = windows;
        d.startTimer = o.timer;
        d.benchmark = std::move(o.benchmark);
        d.procs = o.source ? o.source : procs;
        d.actions = std::move(a);
        d.uid = o.uid;
        d.apps = apps;
        d.readOnly = o.readOnly;
        monitor = std::make_unique<Monitor>(std::move(d));
    }

    const MonitorState& s() const { return monitor->state(); }
    // One visible tick on the given sample.
    void tick(std::vector<double> sample)
    {
        probes->queue.push_back(std::move(sample));
        monitor->update();
    }
    // The same after `seconds` have passed on the clock.
    void tickAfter(double seconds, std::vector<double> sample)
    {
        clock->advance(seconds);
        tick(std::move(sample));
    }

    FakeProbes* probes = nullptr;
    MemorySettings* store = nullptr;
    RecordingActions* actions = nullptr;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<ManualWorkQueue> work = std::make_shared<ManualWorkQueue>();
    std::shared_ptr<FakeWindows> windows = std::make_shared<FakeWindows>();
    std::shared_ptr<FakeProcessSource> procs = std::make_shared<FakeProcessSource>();
    std::shared_ptr<FakeRunningApps> apps = std::make_shared<FakeRunningApps>();
    std::unique_ptr<Monitor> monitor;
};

} // namespace tarvolo::test
