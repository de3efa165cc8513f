/*
 * Builds each collaborator on first request and caches it in a shared_ptr, so every later caller
 * gets the same instance. Whether the root is captured picks the variants: an empty desktop
 * catalog, no desktop windows, read-only actions and a self pid of 0. buildActing makes the
 * running applications and the actions together, and each refers to the other only weakly.
 * engineDeps and monitorDeps assemble their dependency sets from these getters, each with its own
 * fresh probes and clock.
 */
#include "app/composition_root.h"

#include "history/history_paths.h"
#include "platform/desktop_catalog.h"
#include "platform/linux/desktop_identity.h"
#include "platform/linux/linux_actions.h"
#include "platform/linux/linux_probes.h"
#include "platform/linux/linux_recorder_service.h"
#include "platform/linux/linux_running_apps.h"
#include "platform/linux/qt_app_bus.h"
#include "platform/linux/x11_windows.h"
#include "platform/qt_settings_store.h"
#include "platform/sys.h"

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace tarvolo {

CompositionRoot::CompositionRoot(const CommandLine& cl)
    : CompositionRoot(Options{SystemRoot{cl.root.toStdString()}, cl.processSource})
{
}

CompositionRoot::CompositionRoot(Options options)
    : o_(std::move(options)), uid_(static_cast<std::uint32_t>(::getuid()))
{
}

CompositionRoot::~CompositionRoot() = default;

std::shared_ptr<ProcessSource> CompositionRoot::processes()
{
    if (!procs_)
        procs_ = makeProcessSource(o_.processSource, o_.root);
    return procs_;
}

std::shared_ptr<DesktopCatalog> CompositionRoot::catalog()
{
    // A captured machine's processes are never matched to this session's applications.
    if (!catalog_)
        catalog_ = std::make_shared<DesktopCatalog>(captured() ? XdgDirs{} : XdgDirs::fromEnvironment());
    return catalog_;
}

std::shared_ptr<DesktopWindows> CompositionRoot::desktopWindows()
{
    if (!windows_)
        windows_ = captured() ? std::make_shared<NoDesktopWindows>() : X11Windows::connect();
    return windows_;
}

std::string CompositionRoot::historyDir() const { return HistoryPaths::stateDir(); }

std::shared_ptr<RecorderService> CompositionRoot::recorderService()
{
    if (recorder_)
        return recorder_;
    LinuxRecorderService::Options o;
    // The recorder is installed beside the program; the test build of the window sits one folder
    // below the one the recorder is built in.
    const std::filesystem::path here = QCoreApplication::applicationDirPath().toStdString();
    o.program = (here / "tarvolo-recorder").string();
    // The parent folder is used only when it holds the recorder and the folder beside the program
    // does not; when neither holds it, the path beside the program is kept anyway.
    if (!std::filesystem::exists(o.program) && std::filesystem::exists(here.parent_path() / "tarvolo-recorder"))
        o.program = (here.parent_path() / "tarvolo-recorder").string();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // XDG_CONFIG_HOME counts only when it is set and absolute; otherwise $HOME/.config is used,
    // which becomes "/.config" when HOME is unset too.
    const std::string configDir = config && config[0] == '/' ? std::string(config)
                                                             : std::string(home ? home : "") + "/.config";
    o.autostartFile = configDir + "/autostart/org.tarvolo.Recorder.desktop";
    // The lambda copies the history folder, so it keeps working after this root is gone.
    o.holder = [dir = historyDir()] { return HistoryPaths::recorderRunning(dir); };
    recorder_ = std::make_shared<LinuxRecorderService>(std::move(o));
    return recorder_;
}

AppIdentityLookup CompositionRoot::identity()
{
    if (!identity_)
        identity_ = DesktopIdentity::lookup(std::make_shared<DesktopIdentity>(catalog(), o_.root, uid_));
    return identity_;
}

void CompositionRoot::buildActing()
{
    // The running applications and the actions are always set together, so checking one of them is
    // enough.
    if (apps_)
        return;
    LinuxRunningApps::Options apps;
    apps.root = o_.root;
    apps.uid = uid_;
    apps.catalog = catalog();
    apps.windows = desktopWindows();
    if (captured()) {
        // Nothing of this session is listed and nothing can be signalled.
        apps_ = std::make_shared<LinuxRunningApps>(std::move(apps));
        actions_ = std::make_shared<ReadOnlyActions>();
        return;
    }
    // Quitting an application asks its own quit action on the session bus, then its windows;
    // the running applications in turn signal only through these checked actions. Each holds the
    // other weakly: their users (the monitor, the report) own both.
    auto quitVia = std::make_shared<std::weak_ptr<RunningApps>>();
    LinuxActions::Options acts;
    acts.root = o_.root;
    acts.uid = uid_;
    acts.quitApp = [quitVia](const std::string& path, bool force) {
        auto a = quitVia->lock();
        return a && a->quitByPath(path, force);
    };
    auto actions = std::make_shared<LinuxActions>(std::move(acts));
    // The actions are held weakly here, so once their last owner drops them, signals are no longer
    // sent.
    apps.signal = [weak = std::weak_ptr<LinuxActions>(actions)](const ProcRef& p, int sig) {
        if (auto a = weak.lock())
            a->signal(p, sig);
    };
    apps.bus = std::make_shared<QtAppBus>();
    apps_ = std::make_shared<LinuxRunningApps>(std::move(apps));
    *quitVia = apps_;
    actions_ = std::move(actions);
}

std::shared_ptr<RunningApps> CompositionRoot::runningApps()
{
    buildActing();
    return apps_;
}

std::shared_ptr<Actions> CompositionRoot::actions()
{
    buildActing();
    return actions_;
}

std::shared_ptr<SettingsStore> CompositionRoot::settings()
{
    if (!settings_)
        settings_ = std::make_shared<QtSettingsStore>();
    return settings_;
}

void CompositionRoot::readAhead()
{
    // The valid() check keeps a second call from starting another thread; share() lets every
    // probes object made later read the same result.
    if (!installedMemory_.valid())
        installedMemory_ = std::async(std::launch::async, [r = o_.root] { return Sys::installedMemory(r); }).share();
}

std::unique_ptr<SystemProbes> CompositionRoot::probes() const
{
    // Without an earlier readAhead, the probes get no precounted installed memory.
    if (installedMemory_.valid())
        return std::make_unique<LinuxProbes>(o_.root, installedMemory_);
    return std::make_unique<LinuxProbes>(o_.root);
}

Engine::Deps CompositionRoot::engineDeps()
{
    Engine::Deps d;
    d.probes = probes();
    d.procs = processes();
    d.clock = std::make_shared<SteadyClock>();
    d.uid = uid_;
    d.identify = identity();
    // As in monitorDeps, 0 means that no process in a captured tree is this program.
    d.self = captured() ? 0 : static_cast<std::int32_t>(::getpid());
    return d;
}

Monitor::Deps CompositionRoot::monitorDeps(std::shared_ptr<WindowServices> windows)
{
    Monitor::Deps d;
    d.probes = probes();
    d.settings = settings();
    d.clock = std::make_shared<SteadyClock>();
    d.work = std::make_shared<QtWorkQueue>();
    d.windows = std::move(windows);
    d.procs = processes();
    d.actions = actions();
    d.uid = uid_;
    // Only this process is "this app"; in a captured tree none is.
    d.self = captured() ? 0 : static_cast<std::int32_t>(::getpid());
    d.apps = runningApps();
    d.identify = identity();
    d.readOnly = captured();
    return d;
}

} // namespace tarvolo
