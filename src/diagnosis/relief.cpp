#include "diagnosis/relief.h"

#include "diagnosis/wording.h"
#include "processes/platform_profile.h"

#include <algorithm>
#include <set>

namespace tarvolo {

namespace {

constexpr double kBusyApp = 10;    // percent of a core: busy rather than idle
constexpr double kBusyAgent = 5;   // a background agent below this is left out
constexpr double kBusyService = 20;

const AppGroup* groupOf(const std::vector<AppGroup>& groups, const RunningApp& app)
{
    if (!app.bundlePath)
        return nullptr;
    for (const AppGroup& g : groups)
        if (g.appPath && *g.appPath == *app.bundlePath)
            return &g;
    return nullptr;
}

int rank(ReliefItem::Kind k)
{
    return static_cast<int>(std::find(Relief::kindOrder.begin(), Relief::kindOrder.end(), k) -
                            Relief::kindOrder.begin());
}

} // namespace

const std::vector<std::string_view>& Relief::browsers() { return PlatformProfile::current().browsers(); }

bool Relief::isProtected(std::string_view id) { return PlatformProfile::current().isProtected(id); }

std::vector<ReliefItem> Relief::candidates(const std::vector<AppGroup>& groups, const std::vector<RunningApp>& apps,
                                           const std::optional<std::string>& self)
{
    const PlatformProfile& profile = PlatformProfile::current();
    std::set<std::string> seen;
    std::vector<ReliefItem> out;

    for (const RunningApp& app : apps) {
        const std::string& id = app.bundleId;
        if (id.empty())
            continue;
        // Never ourselves, and never the file manager: it is the desktop.
        if ((self && id == *self) || profile.isDesktopShell(id))
            continue;
        if (seen.count(id) || app.policy == ActivationPolicy::prohibited)
            continue;
        const AppGroup* g = groupOf(groups, app);
        const double cpu = g ? g->cpu : 0;
        if (app.policy == ActivationPolicy::accessory && cpu < kBusyAgent)
            continue;
        seen.insert(id);

        ReliefItem item;
        item.id = id;
        item.name = app.localizedName.empty() ? id : app.localizedName;
        item.cpu = cpu;
        item.memMB = g ? g->memKB / 1024 : 0;
        // Where the desktop does not say which application is in use, any one with windows may
        // be it: none of those is ticked, the person ticks what to close.
        const bool unsure = !app.activeKnown && app.policy == ActivationPolicy::regular;
        if (profile.isBrowser(id)) {
            item.kind = ReliefItem::Kind::browser;
            item.selected = !unsure;
            item.reason = "Browser. Every tab keeps running in the background. It will reopen your tabs next time.";
        } else if (profile.isProtected(id)) {
            item.kind = ReliefItem::Kind::protectedApp;
            item.selected = false;
            item.reason = "Terminal or code editor: may have work running, so it's not selected.";
        } else if (cpu >= kBusyApp) {
            item.kind = ReliefItem::Kind::busyApp;
            item.selected = !app.active && !unsure;
            item.reason = app.active ? "Busy, and you're using it."
                          : unsure   ? "Busy, and you may be using it."
                                     : "Busy in the background.";
        } else {
            item.kind = ReliefItem::Kind::idleApp;
            item.selected = !app.active && !unsure;
            item.reason = "Open but idle. Closing it frees memory, which cuts swapping.";
        }
        // Without a window there is nothing to ask: closing stops it, unsaved work and all. The
        // person may tick it, knowing that; it is never ticked for them.
        if (app.windowless && item.kind != ReliefItem::Kind::protectedApp) {
            item.selected = false;
            item.reason = std::string(windowlessReason);
        }
        item.windowless = app.windowless;
        item.frontUnknown = unsure && !app.windowless && item.kind != ReliefItem::Kind::protectedApp;
        item.app = app;
        if (g)
            item.group = *g;
        out.push_back(std::move(item));
    }

    for (const AppGroup& g : groups) {
        if (g.cpu < kBusyService || g.restartNames().empty())
            continue;
        ReliefItem item;
        item.id = "svc:" + g.key;
        item.name = g.key;
        item.kind = ReliefItem::Kind::service;
        item.cpu = g.cpu;
        item.memMB = g.memKB / 1024;
        item.reason = std::string(wording(Wording::reliefServiceReasonStart)) + coreText(g.cpu) +
                      ". It's safe to restart: it relaunches clean.";
        item.selected = true;
        item.group = g;
        out.push_back(std::move(item));
    }

    std::stable_sort(out.begin(), out.end(), [](const ReliefItem& a, const ReliefItem& b) {
        const int ra = rank(a.kind), rb = rank(b.kind);
        return ra != rb ? ra < rb : a.cpu > b.cpu;
    });
    return out;
}

} // namespace tarvolo
