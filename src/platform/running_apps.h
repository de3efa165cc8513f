#pragma once
#include "platform/desktop_apps.h"
#include "processes/proc_sample.h"

#include <optional>
#include <string>
#include <vector>

namespace tarvolo {

// One running desktop application of the user, with its processes.
struct RunningApp {
    std::string bundleId;                  // desktop file id: "org.gnome.Terminal", "firefox"
    std::string localizedName;             // Name in the user's locale; may be empty
    std::optional<std::string> bundlePath; // the desktop file
    ActivationPolicy policy = ActivationPolicy::regular;
    bool active = false;  // owns the focused window
    // The desktop says which application is focused. A Wayland session does not, so `active` is
    // false for every application there, and nothing is known to be in the background either.
    bool activeKnown = true;
    // Known to have no window of its own: it runs in a terminal, or the display server sees every
    // window and none is its. Closing one cannot ask it to save; it is stopped.
    bool windowless = false;
    std::string icon;     // the entry's Icon value
    std::vector<ProcRef> procs; // the user's own processes of the application, oldest first
};

// The desktop's running applications and the requests to end them. Main thread only.
class RunningApps {
public:
    virtual ~RunningApps() = default;
    // In launch order. Only applications with a desktop entry: the rest would be left out anyway.
    virtual std::vector<RunningApp> list() = 0;
    // Asks politely (the application may ask to save, or refuse); results are not examined.
    virtual void terminate(const RunningApp& app) = 0;
    virtual void forceTerminate(const RunningApp& app) = 0;
    // None of its processes is left.
    virtual bool isTerminated(const RunningApp& app) = 0;

    // Ends the first running application whose desktop file is `path`; false when none is.
    bool quitByPath(const std::string& path, bool force)
    {
        for (const RunningApp& a : list())
            if (a.bundlePath && *a.bundlePath == path) {
                force ? forceTerminate(a) : terminate(a);
                return true;
            }
        return false;
    }
};

// Scripted applications; records every request.
class FakeRunningApps : public RunningApps {
public:
    std::vector<RunningApp> list() override { return apps; }
    void terminate(const RunningApp& app) override { terminated.push_back(app.bundleId); }
    void forceTerminate(const RunningApp& app) override { forced.push_back(app.bundleId); }
    bool isTerminated(const RunningApp& app) override
    {
        for (const auto& id : gone)
            if (id == app.bundleId)
                return true;
        return false;
    }

    std::vector<RunningApp> apps;
    std::vector<std::string> terminated, forced, gone;
};

} // namespace tarvolo
