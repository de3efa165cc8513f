#pragma once
#include "bench/stress.h"
#include "diagnosis/findings.h"
#include "diagnosis/health.h"
#include "diagnosis/relief_item.h"
#include "engine/engine.h"
#include "engine/monitor_state.h"
#include "monitor/lifeline.h"
#include "platform/actions.h"
#include "platform/clock.h"
#include "platform/process_source.h"
#include "platform/running_apps.h"
#include "platform/settings_store.h"
#include "platform/system_probes.h"
#include "platform/window_services.h"
#include "platform/work_queue.h"
#include "processes/app_group.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tarvolo {

// The window's driver of the engine: runs its tick on a timer on the main thread, pauses while
// nothing is shown, takes the process snapshot in the background and carries out the relief
// operations; the state and the verdicts are the engine's. Every collaborator is injected so
// tests can step the tick deterministically.
class Monitor : public QObject {
    Q_OBJECT
public:
    // Everything the monitor reads and acts through. The program's composition root builds these
    // from the command line; tests pass fakes. None has a default: a missing one is a wiring fault.
    struct Deps {
        std::unique_ptr<SystemProbes> probes;
        std::shared_ptr<SettingsStore> settings;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<WorkQueue> work;
        std::shared_ptr<WindowServices> windows;
        bool startTimer = true; // tests call update() themselves
        // The first process snapshot starts with the monitor. A window turns this off and asks
        // for it once it has drawn itself: the snapshot measures each process over its first
        // half second, and building the window must not count as this program's steady cost.
        bool snapshotAtStart = true;
        // The whole benchmark, run on a background thread; empty means Bench::run.
        std::function<Scores()> benchmark;
        // The process view: the machine's processes, actions on them, and the user they are
        // judged "own" by.
        std::shared_ptr<ProcessSource> procs;
        std::shared_ptr<Actions> actions;
        std::optional<std::uint32_t> uid;
        // This program's pid: only its process is "this app". Absent, every process the
        // catalogue names as this program is (a captured tree passes 0: none of it is us).
        std::optional<std::int32_t> self;
        // The user's running desktop applications, which the relief sheet proposes to close.
        std::shared_ptr<RunningApps> apps;
        // Which desktop application a process belongs to, for grouping; empty groups by
        // executable path only.
        AppIdentityLookup identify;
        // The processes are a captured tree's (--root): they are shown, and nothing is ever
        // quit, slowed down or restarted.
        bool readOnly = false;
    };

    // Throws std::invalid_argument when a dependency is missing.
    explicit Monitor(Deps deps, QObject* parent = nullptr);
    ~Monitor() override;

    const MonitorState& state() const { return s_; }
    const Engine& engine() const { return engine_; }
    // Quit, slow down, restart and relief do nothing: the window turns those buttons off.
    bool readOnly() const { return d_.readOnly; }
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
    // The process view's verdicts, computed afresh on every call.
    std::vector<std::pair<Kind, double>> byKind() const;
    double busyFor(const AppGroup& group) const;
    std::vector<AppGroup> stuckServices() const;
    const std::optional<std::string>& lastError() const { return s_.lastError; }
    // Slows the group's own processes down, or restores them when the group is slowed.
    void toggleThrottle(const AppGroup& group);
    // A polite quit is looked at again `quitAnswerAfter` seconds later: a group whose processes
    // still run then lands in `stillRunning` until they end or are force-quit.
    void quit(const AppGroup& group, bool force);
    static constexpr double quitAnswerAfter = 10;
    // Restarts the restartable services of the groups; a failure lands in lastError. Returns at
    // once: the answer may wait for a password prompt, and `restarting` says so meanwhile. A
    // second restart while one waits is refused, with a message in lastError.
    void restart(const std::vector<AppGroup>& groups);
    // The heavy-load tracker, fed on every tick (hidden ticks too). A load averaged over a
    // span longer than one interval counts from where the first ordinary tick in it would have.
    void trackHeavy(double load, bool visible, double spanned = 0);

    // Relief. Sustained heavy load opens the relief sheet by itself after `heavyAfter` seconds,
    // at most once per `askCooldown`, unless the user turned `autoAsk` off.
    static constexpr double heavyAfter = 45;
    static constexpr double askCooldown = 900;
    // The diagnosis, computed afresh on every call (findings get new ids every time).
    std::vector<Finding> findings() const;
    std::string headline() const;
    Health health() const;
    std::string insight() const;

    // Fresh figures for the proposals, no old outcome, sheet shown. An outcome belongs to the
    // sheet it was asked from: a sheet opened later, by hand or by the prompt, starts without one.
    void openRelief();
    // What the relief sheet proposes now: running applications and busy services, sorted.
    std::vector<ReliefItem> reliefCandidates() const;
    // Politely quits the ticked applications and restarts the ticked services; the outcome
    // lands in reliefResult 10 seconds later.
    void applyRelief(const std::vector<ReliefItem>& items);
    // The sheet's dismissal.
    void setShowRelief(bool shown);
    bool autoAsk() const { return s_.autoAsk; }
    // Stored under "autoAsk" at once.
    void setAutoAsk(bool on);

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
    void restartChanged();  // restarting

private:
    void startTimer();
    // A running timer changes period only when it has to: a restart postpones the next tick.
    void setTimerPeriod(double seconds);
    // How long a hidden tick may sleep.
    double hiddenPeriod() const;
    void stressCountdown();
    void readSettings();
    void loadScores();
    void publishScores(const Scores& scores);
    void setUpProcs();
    void stopProcs();
    void publishProcs(Engine::Snapshot snapshot);
    void refreshSoon();
    // Compares the quits that are due with the snapshot just published.
    void checkQuits();
    void restartDone(std::optional<std::string> error);
    void reliefOutcome(const std::vector<ReliefItem>& chosen, double before, std::uint64_t run);

    Deps d_;
    Engine engine_;
    MonitorState& s_; // the engine's
    QTimer* timer_ = nullptr;
    Stress stress_;
    Lifeline life_{this}; // the benchmark's way back; cut when the monitor goes
    Time stressEnds_ = 0;  // when the running stress load is due to end
    // Counts the sheet's openings and closings: an outcome lands only if no other came after
    // the closing it measures.
    std::uint64_t reliefRun_ = 0;
    // A polite quit waiting to be looked at again: the processes asked, and from when on a
    // snapshot tells whether they are still there.
    struct QuitCheck {
        std::string key;
        std::vector<ProcRef> asked;
        Time due = 0;
    };
    std::vector<QuitCheck> quitChecks_;
    struct ProcJob;
    std::shared_ptr<ProcJob> procJob_; // lets the destructor wait for a snapshot in flight
};

// Reads a refresh interval from settings: a real number in the sane range, else 2.
double refreshSetting(const SettingsStore& settings);

} // namespace tarvolo
