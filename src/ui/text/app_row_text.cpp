/*
 * Turns app groups and their catalogue answers into the apps card's strings and on/off decisions,
 * with no widget code. Thresholds and row limits come from the header constants, and shares are
 * percent of one core throughout. `listed` picks which groups get rows. `countLine`, `busyNote`,
 * `barFraction` and the share helpers fill a row, and `actions` decides which controls it offers,
 * feeding the confirmation texts.
 */
#include "ui/text/app_row_text.h"

#include "diagnosis/wording.h"
#include "processes/cluster_wording.h"
#include "processes/platform_profile.h"

#include <algorithm>
#include <cmath>

namespace tarvolo::AppRowText {

namespace {
// An empty list gives an empty string; the separator goes only between parts.
std::string joined(const std::vector<std::string>& parts, const char* sep)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += sep;
        out += parts[i];
    }
    return out;
}
} // namespace

std::string caption(int activeCores)
{
    // A negative core count is shown as 0; 8 cores reads "8 cores (800% max)".
    const int n = std::max(activeCores, 0);
    return std::string(wording(Wording::appsCaptionStart)) + std::to_string(n) + " cores (" +
           std::to_string(static_cast<long long>(n) * 100) +
           "% max). Click a row for what it is and how to calm it.";
}

std::vector<std::size_t> listed(const std::vector<AppGroup>& groups, bool showAll)
{
    // The limit is 25 rows when everything is shown, 8 otherwise.
    const std::size_t limit = showAll ? manyRows : fewRows;
    std::vector<std::size_t> out;
    // Groups below the floor are skipped without ending the walk. An empty result means no group
    // reached the floor.
    for (std::size_t i = 0; i < groups.size() && out.size() < limit; ++i)
        if (groups[i].cpu >= listFloor)
            out.push_back(i);
    return out;
}

std::string moreButton(bool showAll) { return showAll ? "Show fewer" : "Show more"; }

std::string countLine(const AppGroup& g)
{
    const std::size_t n = g.pids.size();
    // Memory is given in KB and printed as whole MB, so 122880 KB reads "120 MB".
    return std::to_string(n) + (n == 1 ? " process" : " processes") + " \u00B7 " + format1("%.0f", g.memKB / 1024) +
           " MB";
}

std::optional<std::string> busyNote(double hotSeconds)
{
    // The negated comparison also returns nothing for NaN.
    if (!(hotSeconds >= busyNoteAfter))
        return std::nullopt;
    return "busy " + dur(hotSeconds);
}

double barFraction(double cpu)
{
    // Zero, negative or NaN shares give an empty bar; 200 gives 0.5, and 600 is capped at 1.
    if (!(cpu > 0))
        return 0;
    return std::min(cpu / fullBar, 1.0);
}

std::string shareText(double cpu) { return format1("%.1f%%", cpu); }

bool shareIsRed(double cpu) { return cpu >= redShare; }

std::optional<std::string> titleLine(const AppGroup& g, const Known& info)
{
    // No title line when the catalogue's title equals the group key.
    if (info.title == g.key)
        return std::nullopt;
    return info.title;
}

std::optional<std::string> insideLine(const AppGroup& g)
{
    // Only groups with at least two children get the line.
    if (g.children.size() < 2)
        return std::nullopt;
    std::vector<std::string> parts;
    for (const auto& [name, cpu] : g.children)
        parts.push_back(name + " " + shareText(cpu));
    return "Inside: " + joined(parts, " \u00B7 ");
}

// Throttling needs own processes and excludes `core` and `thisApp`; quitting also needs throttling
// and excludes `macOS`. The system note appears when a non-core group has neither own processes
// nor restart names. A `core` group with own processes gets the core lock, plus restart when it
// has names.
Actions actions(Kind kind, bool hasRestartNames, bool hasOwnPids)
{
    Actions a;
    a.coreLock = kind == Kind::core;
    a.restart = hasRestartNames;
    a.throttle = kind != Kind::core && kind != Kind::thisApp && hasOwnPids;
    a.quit = a.throttle && kind != Kind::macOS;
    a.systemNote = kind != Kind::core && !hasOwnPids && !hasRestartNames;
    return a;
}

Actions actions(const AppGroup& g, const Known& info)
{
    // The group's restart names, from the answer already at hand (no second catalogue look-up).
    bool restartable = false;
    // True if any of the catalogue's restartable names is among the group's executables.
    for (const auto& name : info.restartable)
        restartable = restartable || g.execNames.count(name) > 0;
    return actions(info.kind, restartable, !g.ownPids.empty());
}

std::string throttleButton(bool slowed) { return slowed ? "Restore speed" : "Slow down"; }
std::string throttleSymbol(bool slowed) { return slowed ? "hare" : "tortoise"; }

std::string throttleHelp(int eCount) { return std::string(clusterWording(ClusterWording::slowDownHelp, eCount)); }

std::string systemNote() { return "Runs as a system process, so it can't be changed from here."; }

std::string quietNote() { return "Every app is below 0.5% of a core right now."; }

std::string heldNote() { return "Order held while you're in the list; it re-sorts when you leave."; }

std::string stillRunningNote()
{
    return "Still running: it did not quit when asked. Force Quit ends it at once (unsaved work is lost).";
}

std::string stillRunningBadge() { return "still running"; }

std::string readOnlyNote()
{
    return "Read from a captured system: nothing here is quit, slowed down or restarted.";
}

Confirm restartConfirm(const AppGroup& g)
{
    std::string message = std::string(wording(Wording::restartMessageStart)) + joined(g.restartNames(), ", ") +
                          " immediately in a clean state. Nothing is lost.";
    // The password sentence is added when not every process in the group is the user's own.
    if (!g.allOwn())
        message += " You'll be asked for your admin password because it runs as a system service.";
    return {"Restart " + g.key + "?", message, "Restart"};
}

Confirm quitConfirm(const std::string& key) { return {"Quit " + key + "?", "Unsaved work may prompt you to save first.", "Quit"}; }

Confirm forceQuitConfirm(const std::string& key)
{
    return {"Force quit " + key + "?", "Unsaved work in " + key + " will be lost.", "Force Quit"};
}

} // namespace tarvolo::AppRowText
