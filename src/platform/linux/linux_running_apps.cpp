/*
 * Lists the current user's running desktop applications by walking /proc under the configured
 * root, matching each process against the catalog and grouping the matches by application id. list
 * orders each application's processes by start time and orders applications by their earliest
 * process. terminate first asks over the app bus for a quit. If that does not happen,
 * closeOrSignal closes the windows or, with none, sends SIGTERM through the signal callback. alive
 * checks state and start time in stat, so a reused pid does not count.
 */
#include "platform/linux/linux_running_apps.h"

#include "platform/linux/boot_ticks.h"
#include "platform/linux/desktop_identity.h"
#include "platform/text_file.h"
#include "processes/pid_stat.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>

#include <unistd.h>

namespace tarvolo {

namespace {

std::optional<std::int32_t> pidOf(const std::string& name)
{
    // Only a name of 1 to 9 decimal digits is a pid, so entries such as "self" give nothing. Nine
    // digits keep stol's result within int32.
    if (name.empty() || name.size() > 9 || !std::all_of(name.begin(), name.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return std::nullopt;
    return static_cast<std::int32_t>(std::stol(name));
}

} // namespace

LinuxRunningApps::LinuxRunningApps(Options options) : o_(std::move(options))
{
    // A uid of 0 is replaced by the real uid only on the live machine; a captured tree keeps
    // whatever uid was given.
    if (o_.uid == 0 && o_.root.isLive())
        o_.uid = ::getuid();
    if (o_.self == 0)
        o_.self = ::getpid();
    // Defaults are filled in here, so later calls use catalog, windows and bus without checking
    // for null.
    if (!o_.catalog)
        o_.catalog = std::make_shared<DesktopCatalog>(XdgDirs::fromEnvironment());
    if (!o_.windows)
        o_.windows = std::make_shared<NoDesktopWindows>();
    if (!o_.bus)
        o_.bus = std::make_shared<NoAppBus>();
}

std::vector<RunningApp> LinuxRunningApps::list()
{
    auto apps = o_.catalog->apps();
    struct Found {
        RunningApp app;
        // UINT64_MAX makes the first std::min take that process's start time.
        std::uint64_t firstStart = UINT64_MAX;
    };
    std::map<std::string, Found> byId;
    // Taken before the walk, so every ProcRef's seen time is no later than the read of its
    // process.
    const std::uint64_t seen = bootTicks(); // before any process is read
    std::error_code ec;
    for (std::filesystem::directory_iterator it(o_.root.proc(""), ec), end; !ec && it != end; it.increment(ec)) {
        auto pid = pidOf(it->path().filename().string());
        if (!pid || *pid <= 1 || *pid == o_.self)
            continue;
        const std::string dir = o_.root.proc(std::to_string(*pid) + "/");
        // A process that ends while we read it simply drops out.
        auto status = readText(dir + "status");
        auto stat = readText(dir + "stat");
        if (!status || !stat)
            continue;
        auto uid = parseStatusUid(*status);
        auto st = parsePidStat(*stat);
        // Other users' processes, and any whose status or stat does not parse, are skipped.
        if (!uid || !st || *uid != o_.uid)
            continue;
        ProcessFacts facts = readProcessFacts(o_.root, *pid, true);
        auto m = apps->identify(facts);
        if (!m)
            continue;
        Found& f = byId[m->app->id];
        // The first matched process fills the application's fields; later ones only add their
        // ProcRef.
        if (f.app.bundleId.empty()) {
            f.app.bundleId = m->app->id;
            f.app.localizedName = m->app->name;
            f.app.bundlePath = m->app->path;
            f.app.policy = m->app->policy();
            f.app.windowless = m->app->terminal;
            f.app.icon = m->app->icon;
        }
        // The text after the last slash: "/usr/bin/foo" gives "foo", and a path with no slash is
        // kept whole. An empty exe falls back to comm.
        std::string name = facts.exe.substr(facts.exe.rfind('/') + 1);
        f.app.procs.push_back({*pid, *uid, st->starttime, true, name.empty() ? st->comm : name, seen});
        f.firstStart = std::min(f.firstStart, st->starttime);
    }
    std::vector<Found> found;
    for (auto& [id, f] : byId) {
        // Ties on start time are broken by pid, so the order is total.
        std::sort(f.app.procs.begin(), f.app.procs.end(),
                  [](const ProcRef& a, const ProcRef& b) { return std::tie(a.start, a.pid) < std::tie(b.start, b.pid); });
        found.push_back(std::move(f));
    }
    // Stable, so applications with equal first starts keep the map's id order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.firstStart < b.firstStart; });
    const auto active = o_.windows->activePid();
    // A focused window that X11 names is known even in a Wayland session; no focused window there
    // may mean a native Wayland one.
    const bool known = active.has_value() || o_.windows->seesEveryWindow();
    const auto owners = o_.windows->windowOwners();
    std::vector<RunningApp> out;
    for (auto& f : found) {
        // With an owner map, an application none of whose processes owns a window is windowless
        // too; without one, the catalog's terminal flag stands.
        if (owners)
            f.app.windowless = f.app.windowless || std::none_of(f.app.procs.begin(), f.app.procs.end(), [&](const ProcRef& p) {
                                   return owners->count(p.pid) > 0;
                               });
        if (active)
            f.app.active = std::any_of(f.app.procs.begin(), f.app.procs.end(),
                                       [&](const ProcRef& p) { return p.pid == *active; });
        f.app.activeKnown = known;
        out.push_back(std::move(f.app));
    }
    return out;
}

bool LinuxRunningApps::alive(const ProcRef& p) const
{
    auto stat = readText(o_.root.proc(std::to_string(p.pid) + "/stat"));
    if (!stat)
        return false;
    auto st = parsePidStat(*stat);
    // A zombie has ended; only its parent's wait is missing.
    return st && st->state != 'Z' && st->state != 'X' && (p.start == 0 || st->starttime == p.start);
}

void LinuxRunningApps::signalAll(const RunningApp& app, int sig)
{
    if (!o_.signal)
        return;
    for (const ProcRef& p : app.procs)
        if (p.pid > 1 && p.pid != o_.self && p.uid == o_.uid)
            o_.signal(p, sig);
}

std::set<std::int32_t> LinuxRunningApps::alivePids(const RunningApp& app) const
{
    std::set<std::int32_t> pids;
    for (const ProcRef& p : app.procs)
        if (alive(p))
            pids.insert(p.pid);
    return pids;
}

void LinuxRunningApps::terminate(const RunningApp& app)
{
    std::set<std::int32_t> pids = alivePids(app);
    if (pids.empty())
        return;
    // The application's own quit action closes it the way its menu would, asking to save where
    // it has work open. Without one it is asked another way.
    o_.bus->askToQuit(app.bundleId, pids, [this, life = std::weak_ptr<int>(life_), app](bool asked) {
        if (!asked && life.lock())
            closeOrSignal(app);
    });
}

void LinuxRunningApps::closeOrSignal(const RunningApp& app)
{
    // The processes are looked at again: the bus may have taken a while to answer.
    std::set<std::int32_t> pids = alivePids(app);
    if (pids.empty())
        return;
    // Closing its windows lets the application ask to save; only a windowless one gets SIGTERM.
    if (o_.windows->closeWindowsOf(pids) > 0)
        return;
    signalAll(app, SIGTERM);
}

// SIGKILL goes out at once, with no quit request and no window closing first.
void LinuxRunningApps::forceTerminate(const RunningApp& app) { signalAll(app, SIGKILL); }

bool LinuxRunningApps::isTerminated(const RunningApp& app)
{
    // Ended when no listed process is alive; an application with no processes counts as ended.
    return std::none_of(app.procs.begin(), app.procs.end(), [&](const ProcRef& p) { return alive(p); });
}

} // namespace tarvolo
