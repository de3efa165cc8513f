#include "monitor/monitor.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace tarvolo {

namespace {
constexpr double kRefreshAfterAction = 1.5; // seconds: long enough for a quit to show
} // namespace

// Shared between the monitor and its background snapshot: the destructor marks the monitor gone
// and waits for a snapshot that has already started, so the job never outlives what it uses.
struct Monitor::ProcJob {
    std::mutex m;
    std::condition_variable cv;
    bool alive = true;
    bool running = false;
};

void Monitor::setUpProcs() { procJob_ = std::make_shared<ProcJob>(); }

void Monitor::stopProcs()
{
    if (!procJob_)
        return;
    std::unique_lock lock(procJob_->m);
    procJob_->alive = false;
    procJob_->cv.wait(lock, [&] { return !procJob_->running; });
}

void Monitor::refreshProcs()
{
    if (s_.procBusy)
        return;
    s_.procBusy = true;
    s_.lastProcRefresh = d_.clock->now();

    // The queue holds this job, so the job holds the queue only weakly (no ownership cycle).
    // The job runs only while the monitor (and so its engine) is alive: see ProcJob.
    d_.work->background([job = procJob_, engine = &engine_, weakWork = std::weak_ptr<WorkQueue>(d_.work),
                         self = this] {
        {
            std::lock_guard lock(job->m);
            if (!job->alive)
                return;
            job->running = true;
        }
        auto snapshot = engine->snapshot();
        // One queued call publishes everything; it is dropped if the monitor is gone by then.
        if (auto work = weakWork.lock())
            work->main(self, [self, snapshot = std::move(snapshot)]() mutable {
                self->publishProcs(std::move(snapshot));
            });
        {
            std::lock_guard lock(job->m);
            job->running = false;
        }
        job->cv.notify_all();
    });
}

void Monitor::publishProcs(Engine::Snapshot snapshot)
{
    s_.procBusy = false;
    engine_.publish(std::move(snapshot));
    checkQuits();
    emit procsChanged();
}

void Monitor::checkQuits()
{
    // Only a snapshot started once the quit was due tells: an earlier one saw the processes
    // before they had their time to close.
    const Time started = s_.lastProcRefresh;
    for (auto it = quitChecks_.begin(); it != quitChecks_.end();) {
        if (started < it->due) {
            ++it;
            continue;
        }
        // The same processes (pid and start time), not newcomers that took their numbers.
        const bool running = std::any_of(it->asked.begin(), it->asked.end(), [&](const ProcRef& a) {
            return std::any_of(s_.groups.begin(), s_.groups.end(), [&](const AppGroup& g) {
                return std::any_of(g.members.begin(), g.members.end(),
                                   [&](const ProcRef& m) { return m.pid == a.pid && m.start == a.start; });
            });
        });
        if (running) {
            s_.stillRunning.insert(it->key);
            ++it;
        } else {
            s_.stillRunning.erase(it->key);
            it = quitChecks_.erase(it);
        }
    }
}

std::vector<std::pair<Kind, double>> Monitor::byKind() const { return engine_.byKind(); }

double Monitor::busyFor(const AppGroup& group) const { return engine_.busyFor(group); }

std::vector<AppGroup> Monitor::stuckServices() const { return engine_.stuckServices(); }

void Monitor::refreshSoon()
{
    d_.work->after(kRefreshAfterAction, this, [this] { refreshProcs(); });
}

void Monitor::toggleThrottle(const AppGroup& group)
{
    if (d_.readOnly)
        return;
    const bool slowed = s_.throttled.count(group.key) > 0;
    ThrottleResult r = d_.actions->throttle(group.ownRefs(), !slowed);
    if (slowed) {
        if (r.done) {
            s_.throttled.erase(group.key);
            s_.throttleNotes.erase(group.key);
        } else {
            // Still slow: keep showing it as slowed, and say why it could not be restored.
            s_.throttleNotes[group.key] = r.note;
        }
    } else {
        s_.throttled.insert(group.key);
        if (r.undoable && r.note.empty())
            s_.throttleNotes.erase(group.key);
        else
            s_.throttleNotes[group.key] = r.note;
    }
    emit throttledChanged();
}

void Monitor::quit(const AppGroup& group, bool force)
{
    if (d_.readOnly)
        return;
    const std::vector<ProcRef> asked = group.ownRefs();
    d_.actions->quit(group.appPath, asked, force);
    // A newer request replaces what was said about the older one.
    std::erase_if(quitChecks_, [&](const QuitCheck& c) { return c.key == group.key; });
    if (s_.stillRunning.erase(group.key))
        emit procsChanged();
    if (!force && !asked.empty()) {
        quitChecks_.push_back({group.key, asked, d_.clock->now() + quitAnswerAfter});
        d_.work->after(quitAnswerAfter, this, [this] { refreshProcs(); });
    }
    refreshSoon();
}

} // namespace tarvolo
