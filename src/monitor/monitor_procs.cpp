#include "monitor/monitor.h"

#include "diagnosis/process_verdicts.h"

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
    d_.work->background([job = procJob_, source = d_.procs, probes = d_.probes.get(), uid = *d_.uid,
                         identify = d_.identify, weakWork = std::weak_ptr<WorkQueue>(d_.work), self = this] {
        {
            std::lock_guard lock(job->m);
            if (!job->alive)
                return;
            job->running = true;
        }
        auto groups = AppGroup::build(source->snapshot(), uid, identify);
        double swap = probes->swapUsed();
        // One queued call publishes everything; it is dropped if the monitor is gone by then.
        if (auto work = weakWork.lock())
            work->main(self, [self, groups = std::move(groups), swap]() mutable {
                self->publishProcs(std::move(groups), swap);
            });
        {
            std::lock_guard lock(job->m);
            job->running = false;
        }
        job->cv.notify_all();
    });
}

void Monitor::publishProcs(std::vector<AppGroup> groups, double swap)
{
    s_.procBusy = false;
    s_.hotSince = nextHotSince(s_.hotSince, groups, d_.clock->now());
    s_.groups = std::move(groups);
    s_.procsSeen = true;
    s_.swap = swap;
    emit procsChanged();
}

std::vector<std::pair<Kind, double>> Monitor::byKind() const { return tarvolo::byKind(s_); }

double Monitor::busyFor(const AppGroup& group) const { return tarvolo::busyFor(s_, group, d_.clock->now()); }

std::vector<AppGroup> Monitor::stuckServices() const { return tarvolo::stuckServices(s_, d_.clock->now()); }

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
    d_.actions->quit(group.appPath, group.ownRefs(), force);
    refreshSoon();
}

} // namespace tarvolo
