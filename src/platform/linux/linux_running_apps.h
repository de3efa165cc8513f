#pragma once
#include "platform/desktop_catalog.h"
#include "platform/desktop_windows.h"
#include "platform/running_apps.h"
#include "platform/system_root.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace tarvolo {

// The user's running desktop applications: their processes matched to desktop entries (systemd
// application units, launch hints, Exec/StartupWMClass), the focused one from the display
// server, polite closing through window close requests (else SIGTERM) and force quit by SIGKILL.
class LinuxRunningApps : public RunningApps {
public:
    struct Options {
        SystemRoot root;
        std::uint32_t uid = 0;  // whose applications; the real uid by default
        std::int32_t self = 0;  // our own pid: never listed, never signalled; getpid() by default
        std::shared_ptr<DesktopCatalog> catalog; // from the environment's XDG folders by default
        std::shared_ptr<DesktopWindows> windows; // none by default
        // The one safe way to signal a process (checks it is still the same process and ours).
        std::function<void(const ProcRef&, int sig)> signal;
    };

    explicit LinuxRunningApps(Options options);

    std::vector<RunningApp> list() override;
    void terminate(const RunningApp& app) override;
    void forceTerminate(const RunningApp& app) override;
    bool isTerminated(const RunningApp& app) override;

private:
    bool alive(const ProcRef& p) const;
    void signalAll(const RunningApp& app, int sig);
    Options o_;
};

} // namespace tarvolo
