#pragma once
#include "app/command_line.h"
#include "engine/engine.h"
#include "monitor/monitor.h"
#include "platform/recorder_service.h"
#include "platform/system_root.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string>

namespace tarvolo {

class DesktopCatalog;
class DesktopWindows;

// The one place that decides what the program reads and what it acts through, from the command
// line. The window, the report, the headless benchmark and stress load take their parts from
// here; nothing below the app layer builds a default of its own.
//
// Everything shares one SystemRoot. Under a captured tree (--root other than "/") processes,
// identity and running applications are read from that tree only, this session's desktop entries
// and windows are never matched to them, and the actions act on nothing.
class CompositionRoot {
public:
    struct Options {
        SystemRoot root;
        ProcessSourceKind processSource = ProcessSourceKind::procfs;
    };

    explicit CompositionRoot(const CommandLine& cl);
    explicit CompositionRoot(Options options);
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

    const SystemRoot& root() const { return o_.root; }
    bool captured() const { return !o_.root.isLive(); }
    // Whose processes count as "own": the real user.
    std::uint32_t uid() const { return uid_; }

    // Built on first use, then shared by whoever asks again.
    std::shared_ptr<ProcessSource> processes();
    AppIdentityLookup identity();
    std::shared_ptr<RunningApps> runningApps();
    std::shared_ptr<Actions> actions();
    // The user's settings store (QSettings): needs the application's names set first.
    std::shared_ptr<SettingsStore> settings();

    // Starts counting, on a thread of its own, what the first probes need and is slow to read
    // (the installed memory walks every memory block), so the count is ready when they are made.
    void readAhead();

    // A fresh reader of the root's counters for its one owner.
    std::unique_ptr<SystemProbes> probes() const;

    // What the engine needs on its own (the report, the headless faces).
    Engine::Deps engineDeps();
    // The folder the history is kept in, and what turns its recorder on and off. Only for the live
    // machine: under a captured tree the window shows no history.
    std::string historyDir() const;
    std::shared_ptr<RecorderService> recorderService();

    // What the monitor needs; `windows` tell whether the program's window is on screen.
    Monitor::Deps monitorDeps(std::shared_ptr<WindowServices> windows);

private:
    std::shared_ptr<DesktopCatalog> catalog();
    std::shared_ptr<DesktopWindows> desktopWindows();
    void buildActing(); // the running applications and the actions, which refer to each other

    Options o_;
    std::uint32_t uid_;
    std::shared_ptr<ProcessSource> procs_;
    AppIdentityLookup identity_;
    std::shared_ptr<DesktopCatalog> catalog_;
    std::shared_ptr<DesktopWindows> windows_;
    std::shared_ptr<RunningApps> apps_;
    std::shared_ptr<Actions> actions_;
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<RecorderService> recorder_;
    std::shared_future<double> installedMemory_;
};

} // namespace tarvolo
