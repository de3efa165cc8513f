#pragma once
#include "bench/stress.h"
#include "monitor/lifeline.h"
#include "monitor/monitor_state.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/system_probes.h"
#include "platform/window_services.h"
#include "platform/work_queue.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace tarvolo {

// The one model object: owns the state, runs the tick on the main thread and exposes the
// verdicts. Every collaborator is injected so tests can step the tick deterministically.
class Monitor : public QObject {
    Q_OBJECT
public:
    struct Deps {
        std::unique_ptr<SystemProbes> probes;
        std::unique_ptr<SettingsStore> settings;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<WorkQueue> work;
        std::shared_ptr<WindowServices> windows;
        bool startTimer = true; // tests call update() themselves
        // The whole benchmark, run on a background thread; empty means Bench::run.
        std::function<Scores()> benchmark;
    };

    explicit Monitor(Deps deps, QObject* parent = nullptr);
    ~Monitor() override;

    const MonitorState& state() const { return s_; }
    IndexRange eRange() const { return s_.eRange(); }
    IndexRange pRange() const { return s_.pRange(); }
    double now() const { return s_.now(); }
    double avg() const { return s_.avg(); }

    double interval() const { return s_.interval; }
    // Stores the value under "refresh" and restarts the timer at the new period.
    void setInterval(double seconds);
    void resetStats();
    // The window's "Couldn't restart" alert was dismissed.
    void clearLastError()
    {
        if (!s_.lastError)
            return;
        s_.lastError.reset();
        emit lastErrorChanged();
    }

    // The tick. Public so tests (and the timer) can run it.
    void update();

    // The process snapshot; a no-op while one is still running.
    void refreshProcs();
    // The heavy-load tracker, fed on every tick (hidden ticks too).
    void trackHeavy(double load, bool visible);

    // The benchmark on a background thread, one at a time; ends any stress load first and
    // stores the result under "scores" when it is published.
    void runBenchmark();
    // A 20-second synthetic load: one thread in the idle class, or (max) one busy thread per
    // entry of `cores`. Replaces a load that is running.
    void startStress(bool max);
    void stopStress();
    const Stress& stress() const { return stress_; }

    const QTimer* timer() const { return timer_; }

signals:
    void sampled();         // cores, histories, statistics, mem, load, thermal
    void pausedChanged();
    void intervalChanged();
    void procsChanged();    // groups, swap, hotSince
    void throttledChanged();
    void stressChanged();   // stressMode, stressLeft
    void scoresChanged();   // scores, benchRunning
    void reliefChanged();   // showRelief, reliefResult, autoAsk
    void lastErrorChanged();

private:
    void startTimer();
    void stressCountdown();
    void readSettings();
    void loadScores();
    void publishScores(const Scores& scores);

    MonitorState s_;
    Deps d_;
    QTimer* timer_ = nullptr;
    Stress stress_;
    Lifeline life_{this}; // the benchmark's way back; cut when the monitor goes
};

// Reads a refresh interval from settings: a real number in the sane range, else 2.
double refreshSetting(const SettingsStore& settings);

} // namespace tarvolo
