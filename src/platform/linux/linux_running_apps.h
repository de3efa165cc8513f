#pragma once
#include "platform/app_bus.h"
#include "platform/desktop_catalog.h"
#include "platform/desktop_windows.h"
#include "platform/running_apps.h"
#include "platform/system_root.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

namespace tarvolo {

// The user's running desktop applications: their processes matched to desktop entries (systemd
// application units, launch hints, Exec/StartupWMClass), the focused one from the display
// server, and force quit by SIGKILL. Polite closing asks the application's own quit action on
// the session bus, else closes its windows where the display server can, else sends SIGTERM.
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
        std::shared_ptr<AppBus> bus; // the applications' own quit actions; none by default
    };

    explicit LinuxRunningApps(Options options);

    std::vector<RunningApp> list() override;
    void terminate(const RunningApp& app) override;
    void forceTerminate(const RunningApp& app) override;
    bool isTerminated(const RunningApp& app) override;

private:
    bool alive(const ProcRef& p) const;
    std::set<std::int32_t> alivePids(const RunningApp& app) const;
    void closeOrSignal(const RunningApp& app);
    void signalAll(const RunningApp& app, int sig);
    Options o_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0); // answers from the bus after we are gone do nothing
};

} // namespace tarvolo
