#pragma once
#include "processes/proc_sample.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvolo {

// What a restart of stuck services needs to know.
struct RestartRequest {
    std::vector<std::string> names; // restartable executable names, sorted, no duplicates
    bool needsAdmin = false;        // some member belongs to another user
    std::vector<ProcRef> own;       // the user's own members of the groups, in group order
    std::vector<ProcRef> services;  // every member running one of `names`, any owner
};

// A restart's answer: its failure message, absent on success.
using RestartDone = std::function<void(std::optional<std::string> error)>;

// The outcome of slowing processes down or restoring them.
struct ThrottleResult {
    bool done = true;  // every change asked for was made
    bool undoable = true; // what was changed can be taken back without administrator rights
    std::string note;  // why not, in words the apps card can show; empty when all is well
};

// Acting on processes. Every process is checked against the snapshot it came from (start time
// and owner) just before acting, so a pid that was reused since is never touched, and pids 0
// and 1, our own pid and other users' processes never reach a signal call.
class Actions {
public:
    virtual ~Actions() = default;
    // Asks the application to quit (or ends it at once with `force`); without an application
    // that answers to `appPath`, signals the user's own processes.
    virtual void quit(const std::optional<std::string>& appPath, const std::vector<ProcRef>& own, bool force) = 0;
    // Returns at once. `done` gets the failure message, absent on success, on the main thread
    // once every step has ended: after the password prompt where one is needed (which may stay
    // open for minutes), at once where nothing waits. Nothing is restarted when `names` is empty.
    virtual void restart(const RestartRequest& request, RestartDone done) = 0;
    // Slows the processes down (`on`) or restores what an earlier call changed.
    virtual ThrottleResult throttle(const std::vector<ProcRef>& procs, bool on) = 0;
};

// Acts on nothing: the processes of a captured tree (--root) are only ever shown. Their pids
// belong to another machine, or to whatever now runs under those numbers here.
class ReadOnlyActions : public Actions {
public:
    void quit(const std::optional<std::string>&, const std::vector<ProcRef>&, bool) override {}
    void restart(const RestartRequest&, RestartDone done) override { done(std::nullopt); }
    ThrottleResult throttle(const std::vector<ProcRef>&, bool) override { return {false, false, {}}; }
};

// Records every call; tests script the answers.
class RecordingActions : public Actions {
public:
    struct Quit {
        std::optional<std::string> appPath;
        std::vector<ProcRef> own;
        bool force = false;
    };
    struct Throttle {
        std::vector<ProcRef> procs;
        bool on = false;
    };

    void quit(const std::optional<std::string>& appPath, const std::vector<ProcRef>& own, bool force) override
    {
        quits.push_back({appPath, own, force});
    }
    void restart(const RestartRequest& request, RestartDone done) override
    {
        restarts.push_back(request);
        if (holdRestarts)
            heldRestarts.push_back(std::move(done));
        else
            done(restartAnswer);
    }
    ThrottleResult throttle(const std::vector<ProcRef>& procs, bool on) override
    {
        throttles.push_back({procs, on});
        return on ? slowAnswer : restoreAnswer;
    }

    std::vector<Quit> quits;
    std::vector<RestartRequest> restarts;
    std::vector<Throttle> throttles;
    std::optional<std::string> restartAnswer;
    bool holdRestarts = false; // the answers wait in heldRestarts, as a password prompt would
    std::vector<RestartDone> heldRestarts;
    ThrottleResult slowAnswer;
    ThrottleResult restoreAnswer;
};

} // namespace tarvolo
