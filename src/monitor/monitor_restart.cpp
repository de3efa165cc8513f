/*
 * Sends a restart of the groups' restartable services through Actions, allowing one pending
 * request at a time. restart builds a RestartRequest, sets `restarting` and emits before calling
 * Actions. The answer returns through restartDone, which clears the wait, stores any error in
 * lastError and schedules a process refresh.
 */
#include "monitor/monitor.h"

#include <QPointer>

#include <algorithm>

namespace tarvolo {

namespace {
// One password prompt at a time: a second request would wait unseen behind the first.
constexpr const char* kRestartWaiting =
    "Another restart is still waiting for authorisation. Answer or cancel that request first.";

std::string keysOf(const std::vector<AppGroup>& groups)
{
    std::string out;
    for (const AppGroup& g : groups)
        out += (out.empty() ? "" : ", ") + g.key;
    return out;
}
} // namespace

void Monitor::restart(const std::vector<AppGroup>& groups)
{
    if (d_.readOnly)
        return;
    if (s_.restarting) {
        s_.lastError = kRestartWaiting;
        emit lastErrorChanged();
        return;
    }
    RestartRequest req;
    for (const AppGroup& g : groups) {
        for (auto& n : g.restartNames())
            req.names.push_back(std::move(n));
        if (!g.allOwn())
            req.needsAdmin = true;
        for (auto& r : g.ownRefs())
            req.own.push_back(std::move(r));
    }
    // Sorting before unique removes every duplicate, e.g. {"b","a","b"} becomes {"a","b"}, and
    // gives binary_search below the order it requires.
    std::sort(req.names.begin(), req.names.end());
    req.names.erase(std::unique(req.names.begin(), req.names.end()), req.names.end());
    for (const AppGroup& g : groups)
        for (const ProcRef& m : g.members)
            if (std::binary_search(req.names.begin(), req.names.end(), m.name))
                req.services.push_back(m);

    // The window keeps ticking while the answer waits, and says what it waits for.
    s_.restarting = MonitorState::RestartWait{keysOf(groups), req.needsAdmin};
    emit restartChanged();
    // An answer given synchronously, as ReadOnlyActions does, runs restartDone before this
    // returns; the QPointer drops an answer arriving after the monitor is destroyed.
    d_.actions->restart(req, [self = QPointer<Monitor>(this)](std::optional<std::string> error) {
        if (self)
            self->restartDone(std::move(error));
    });
}

void Monitor::restartDone(std::optional<std::string> error)
{
    s_.restarting.reset();
    emit restartChanged();
    s_.lastError = std::move(error);
    emit lastErrorChanged();
    refreshSoon();
}

} // namespace tarvolo
