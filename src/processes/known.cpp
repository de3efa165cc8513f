#include "processes/known.h"

#include "processes/cluster_wording.h"
#include "processes/platform_profile.h"
#include "processes/text_case.h"

namespace tarvolo {

namespace {

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool has(std::string_view s, std::string_view p) { return s.find(p) != std::string_view::npos; }

// On Linux: an installed application has a desktop entry or lives where applications are
// installed outside the distribution; the distribution's own folders are built in. Kernel
// threads have their own catalogue entry.
bool linuxInstalledApp(std::string_view p)
{
    return (p.size() > 8 && p.substr(p.size() - 8) == ".desktop") || startsWith(p, "/opt/") ||
           startsWith(p, "/snap/") || startsWith(p, "/app/") || has(p, "/flatpak/") ||
           ((startsWith(p, "/home/") || startsWith(p, "/root/")) && has(p, "/.local/"));
}

bool linuxBuiltIn(std::string_view p)
{
    return startsWith(p, "/usr/") || startsWith(p, "/bin/") || startsWith(p, "/sbin/") || startsWith(p, "/lib/") ||
           startsWith(p, "/lib64/");
}

constexpr std::string_view appWhyTail =
    "It's using CPU because it's doing work, whether that's visible to you or in the background.";
constexpr std::string_view systemWhyTail = "Short bursts are normal housekeeping.";

// "Network Time Synchronization (the system service systemd-timesyncd.service). Short bursts are
// normal housekeeping.": the system's own words first, then what the generic answer adds.
std::string describedWhy(const Description& about, Kind kind)
{
    // A desktop entry's Comment is often a phrase in lower case; here it opens the sentence.
    std::string text = capitalFirst(about.text);
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    switch (about.source) {
    case Description::Source::systemService: text += " (the system service " + about.unit + ")"; break;
    case Description::Source::userService: text += " (a service of your session, " + about.unit + ")"; break;
    case Description::Source::otherUserService:
        text += " (a service of another user's session, " + about.unit + ")";
        break;
    case Description::Source::desktopEntry:
    case Description::Source::terminal:
    case Description::Source::none: break;
    }
    if (text.empty() || (text.back() != '?' && text.back() != '!'))
        text += '.';
    if (kind == Kind::yourApp)
        text += " " + std::string(appWhyTail);
    else if (kind == Kind::macOS)
        text += " " + std::string(systemWhyTail);
    return text;
}

// Third-party software that runs as a service is not in the startup applications.
std::string serviceFix(const Description& about)
{
    const bool user = about.source == Description::Source::userService;
    return "If you don't recognise it or need it, remove the software that installed it, or turn the service off: " +
           std::string(user ? "systemctl --user disable --now " : "sudo systemctl disable --now ") + about.unit;
}

Known fallback(std::string_view name, std::string_view path, const Description& about, bool mine)
{
    const std::string p = lowerText(path);
    Known k;
    k.title = std::string(name);
    if (about.source == Description::Source::terminal && !about.text.empty()) {
        // Something the person typed: theirs to stop, wherever the program lives.
        k.kind = Kind::yourApp;
        k.why = "A command running in your terminal (" + about.text + ").";
        k.fix = "If you don't need it, stop it with Ctrl+C in that terminal, or with Quit here.";
        return k;
    }
    if (PlatformProfile::current().platform() == Platform::desktopLinux) {
        // The person's own programs outside any service are nothing the system runs by itself.
        const bool service = about.source == Description::Source::systemService ||
                             about.source == Description::Source::userService ||
                             about.source == Description::Source::otherUserService;
        k.kind = linuxInstalledApp(p)                      ? Kind::yourApp
                 : linuxBuiltIn(p) && (service || !mine) ? Kind::macOS
                                                           : Kind::other;
    } else {
        const bool installedApp = startsWith(p, "/applications/") || startsWith(p, "/system/applications/") ||
                                  (has(p, "/users/") && has(p, "/applications/"));
        const bool builtIn = startsWith(p, "/system/") || startsWith(p, "/usr/") || startsWith(p, "/sbin/") ||
                             startsWith(p, "/library/apple/");
        k.kind = installedApp ? Kind::yourApp : builtIn ? Kind::macOS : Kind::other;
    }
    if (k.kind == Kind::yourApp) {
        k.why = "An app you installed. " + std::string(appWhyTail);
        // The catalogue knows no machine: the Linux sentence holds with or without efficiency cores.
        k.fix = std::string(clusterWording(ClusterWording::appFallbackFix, 0));
    } else if (k.kind == Kind::macOS) {
        k.why = std::string(wording(Wording::fallbackSystemWhy));
        k.fix = "Usually leave it alone. If it stays busy for a long time, a reboot clears it.";
    } else {
        k.why = "A background process from third-party software (an updater, helper or agent).";
        k.fix = std::string(wording(Wording::fallbackOtherFix));
    }
    if (about.empty())
        return k;
    k.why = describedWhy(about, k.kind);
    if (k.kind == Kind::other && (about.source == Description::Source::systemService ||
                                  about.source == Description::Source::userService))
        k.fix = serviceFix(about);
    return k;
}

} // namespace

const std::vector<Known>& Known::table()
{
    auto build = [](Platform p) {
        std::vector<Known> out;
        for (auto& list : knownLists(p))
            out.insert(out.end(), list.begin(), list.end());
        return out;
    };
    static const std::vector<Known> onLinux = build(Platform::desktopLinux);
    static const std::vector<Known> original = build(Platform::macOS);
    return PlatformProfile::current().platform() == Platform::macOS ? original : onLinux;
}

const Known* Known::find(std::string_view name)
{
    const std::string n = lowerText(name);
    for (const Known& k : table()) {
        for (const auto& exact : k.names)
            if (n == exact)
                return &k;
        for (const auto& part : k.contains)
            if (has(n, part))
                return &k;
    }
    return nullptr;
}

Known Known::lookup(std::string_view name, std::string_view path, const Description& about, bool mine)
{
    if (const Known* k = find(name))
        return *k;
    return fallback(name, path, about, mine);
}

} // namespace tarvolo
