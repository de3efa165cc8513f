#pragma once
#include "platform/settings_store.h"
#include "processes/app_group.h"
#include "platform/work_queue.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvolo {

// What the window does once at launch: where to scroll, and whether to start the benchmark or
// open the relief sheet. Read from the settings store; command-line options override it for
// one launch.
struct LaunchSettings {
    std::optional<std::string> startAt;
    bool runBenchmark = false;
    bool showRelief = false;

    static LaunchSettings read(const SettingsStore& store);
};

// The launch steps, with their waits on a work queue so tests can step through them.
class LaunchTask : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> groupsReady;                    // the first process snapshot has arrived
        std::function<void()> expandBusiest;                  // open the busiest other app's row
        std::function<void()> runBenchmark;
        std::function<void()> openRelief;                     // refresh, clear the result, show the sheet
        std::function<void(const std::string&)> scrollTo;
    };

    static constexpr double pollDelay = 0.3;
    static constexpr double settleDelay = 4.0;
    static constexpr double scrollDelay = 0.5;

    LaunchTask(LaunchSettings settings, Hooks hooks, WorkQueue& work, QObject* parent = nullptr);

    // The busiest group that is not this program, if it uses half a core or more.
    static std::optional<std::string> groupToExpand(const std::vector<AppGroup>& groups);
    void start();
    bool finished() const { return finished_; }

private:
    void waitForGroups();
    void afterGroups();
    void call(const std::function<void()>& f) const
    {
        if (f)
            f();
    }

    LaunchSettings settings_;
    Hooks hooks_;
    WorkQueue& work_;
    bool finished_ = false;
};

} // namespace tarvolo
