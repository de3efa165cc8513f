#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tarvolo {

// Turns the history's recorder on and off the way the desktop starts things: the systemd user
// unit where the session has a user manager, an autostart entry otherwise. Every call blocks
// (briefly: a local manager, a file, a process ending) and answers with an error text, or nothing
// on success; the window calls them off its main thread.
class RecorderService {
public:
    virtual ~RecorderService() = default;
    // Whether it starts with every session.
    virtual bool enabled() = 0;
    // On: starts with every session and now. Off: stops now and no longer starts.
    virtual std::optional<std::string> setEnabled(bool on) = 0;
    // Stops the running recorder, whoever started it; returns once it has ended.
    virtual std::optional<std::string> stop() = 0;
    virtual std::optional<std::string> start() = 0;
    // The process id of the recorder that runs, or 0.
    virtual long running() = 0;
};

// Records calls; tests script the answers.
class FakeRecorderService : public RecorderService {
public:
    bool enabled() override { return on; }
    std::optional<std::string> setEnabled(bool want) override
    {
        calls.push_back(want ? "enable" : "disable");
        if (!error) {
            on = want;
            pid = want ? 4242 : 0;
        }
        return error;
    }
    std::optional<std::string> stop() override
    {
        calls.push_back("stop");
        if (!error)
            pid = 0;
        return error;
    }
    std::optional<std::string> start() override
    {
        calls.push_back("start");
        if (!error)
            pid = 4242;
        return error;
    }
    long running() override { return pid; }

    bool on = false;
    long pid = 0;
    std::optional<std::string> error;
    std::vector<std::string> calls;
};

} // namespace tarvolo
