/*
 * Runs a startup sequence through optional hooks on a WorkQueue. Without a stored start position
 * it scrolls to the top at once. It then polls until the groups are ready and waits a settle
 * delay. After that it expands the busiest group and, if the settings ask for them, runs the
 * benchmark and opens relief. Finally it scrolls to startAt after scrollDelay. finished_ turns
 * true at the end of either branch.
 */
#include "ui/window/launch_task.h"

namespace tarvolo {

LaunchSettings LaunchSettings::read(const SettingsStore& store)
{
    LaunchSettings s;
    s.startAt = store.get("startAt");
    // A flag that is absent or unreadable counts as off.
    s.runBenchmark = readFlag(store, "runBenchmark").value_or(false);
    s.showRelief = readFlag(store, "showRelief").value_or(false);
    return s;
}

std::optional<std::string> LaunchTask::groupToExpand(const std::vector<AppGroup>& groups)
{
    for (const auto& g : groups) {
        if (g.info().kind == Kind::thisApp)
            continue;
        // Only the first group that is not this app is examined: its key is returned if its cpu is
        // at least 50, and otherwise nothing. Example: [this app, X at 62, Y at 80] gives X, while
        // [X at 30, Y at 80] gives none.
        if (g.cpu >= 50)
            return g.key;
        return std::nullopt;
    }
    return std::nullopt;
}

LaunchTask::LaunchTask(LaunchSettings settings, Hooks hooks, WorkQueue& work, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), hooks_(std::move(hooks)), work_(work)
{
}

void LaunchTask::start()
{
    if (!settings_.startAt && hooks_.scrollTo)
        hooks_.scrollTo("top");
    waitForGroups();
}

void LaunchTask::waitForGroups()
{
    // A missing groupsReady hook counts as ready. Otherwise the check repeats every pollDelay
    // until it passes.
    if (hooks_.groupsReady && !hooks_.groupsReady()) {
        work_.after(pollDelay, this, [this] { waitForGroups(); });
        return;
    }
    work_.after(settleDelay, this, [this] { afterGroups(); });
}

void LaunchTask::afterGroups()
{
    call(hooks_.expandBusiest);
    if (settings_.runBenchmark)
        call(hooks_.runBenchmark);
    if (settings_.showRelief)
        call(hooks_.openRelief);
    // With no stored position the task finishes here, since the scroll to the top happened in
    // start.
    if (!settings_.startAt) {
        finished_ = true;
        return;
    }
    work_.after(scrollDelay, this, [this] {
        if (hooks_.scrollTo)
            hooks_.scrollTo(*settings_.startAt);
        finished_ = true;
    });
}

} // namespace tarvolo
