/*
 * Holds the two platform profiles: for each Wording a pair of texts, and for each platform four
 * lists of application identifiers that sort apps into browsers, protected tools and the desktop
 * shell. A PlatformProfile stores only its Platform. text() indexes the row table by the Wording's
 * value and picks a column, and the id accessors pick one of two lists built on first use. One
 * process-wide atomic holds the selected platform: select() writes it, and current() reads it to
 * return one of the two static profiles from of(). Scoped wraps select() to change the selection
 * for one scope and then put the previous one back.
 */
#include "processes/platform_profile.h"

#include "processes/text_case.h"

#include <algorithm>
#include <atomic>

namespace tarvolo {

namespace {

// Pairs a Wording with its two texts; the views point at string literals, so they stay valid for
// the whole program.
struct Row {
    Wording id;
    std::string_view original;
    std::string_view onLinux;
};

// One row per text: the wording first written and the same sentence about Linux.
constexpr Row rows[] = {
    {Wording::kindMacOSLabel, "macOS service", "Linux service"},
    {Wording::kindCoreLabel, "Core macOS", "Core Linux"},
    {Wording::kindMacOSPhrase, "macOS background services", "Linux background services"},
    {Wording::appearanceHelp, "Appearance: follow macOS, or force Light / Dark",
     "Appearance: follow the system, or force Light / Dark"},
    {Wording::appsCaptionStart,
     "Helpers are added into their app (every Chrome tab counts as Chrome). 100% = one full core; this Mac has ",
     "Helpers are added into their app (every Chrome tab counts as Chrome). 100% = one full core; this computer "
     "has "},
    {Wording::coreLockLabel, "Part of macOS. Don't quit it.", "Part of the system. Don't quit it."},
    {Wording::restartMessageStart, "macOS relaunches ", "Linux relaunches "},
    {Wording::reduceHelp, "Pick browsers, idle apps and stuck services to close in one go (\u21E7\u2318R)",
     "Pick browsers, idle apps and stuck services to close in one go (Ctrl+Shift+R)"},
    {Wording::stuckFindingEnd, ". It looks stuck. Restarting it is safe: macOS relaunches it immediately.",
     ". It looks stuck. Restarting it is safe: Linux relaunches it immediately."},
    {Wording::kernelCauseHot, "the chip is hot and macOS is throttling it",
     "the chip is hot and Linux is throttling it"},
    {Wording::kernelCauseSwap, "memory is full and macOS is swapping to disk",
     "memory is full and Linux is swapping to disk"},
    {Wording::kernelGroupKey, "kernel_task", "Linux kernel"},
    {Wording::securityFindingEnd, " directly, and its file and web scanning adds work for trustd and Spotlight too.",
     " directly, and its file and web scanning adds work for the file indexer too."},
    {Wording::headlineStart, "Your Mac is ", "Your computer is "},
    {Wording::reliefServiceReasonStart, "macOS service using ", "Linux service using "},
    {Wording::stuckRestartMessage,
     "These are macOS background services that look stuck. Restarting them is safe: launchd relaunches them right "
     "away in a clean state. Root services will ask for your admin password.",
     "These are Linux background services that look stuck. Restarting them is safe: systemd relaunches them right "
     "away in a clean state. Root services will ask for your admin password."},
    {Wording::reliefTitle, "Free up your Mac", "Free up your computer"},
    {Wording::reliefHeavyTitle, "Your Mac is under heavy load", "Your computer is under heavy load"},
    {Wording::reliefAutoAsk, "Ask me automatically when my Mac stays under heavy load",
     "Ask me automatically when my computer stays under heavy load"},
    {Wording::healthCaption, "How well this Mac is coping right now.", "How well this computer is coping right now."},
    {Wording::gpuScoreTitle, "GPU (Metal)", "GPU (OpenCL)"},
    {Wording::fallbackSystemWhy, "A built-in macOS background process. Short bursts are normal housekeeping.",
     "A built-in Linux background process. Short bursts are normal housekeeping."},
    {Wording::fallbackOtherFix,
     "If you don't recognise it or need it, quit the app that installed it or remove it from System Settings "
     "\u2192 General \u2192 Login Items.",
     "If you don't recognise it or need it, quit the app that installed it or remove it from your desktop's "
     "startup applications (~/.config/autostart)."},
};

// Checked at compile time: the table has exactly wordingCount rows, and row i carries the Wording
// whose value is i. This is what lets text() index the table directly instead of searching it.
// Adding a Wording without a row, or putting a row out of place, stops the build.
constexpr bool rowsInOrder()
{
    if (std::size(rows) != wordingCount)
        return false;
    for (std::size_t i = 0; i < std::size(rows); ++i)
        if (static_cast<std::size_t>(rows[i].id) != i)
            return false;
    return true;
}
static_assert(rowsInOrder(), "one row per Wording, in declaration order");

// The four lists are filled by aggregate initialisation in member order, so each brace group in
// originalIds() and linuxIds() must follow the order browsers, protectedApps, protectedPrefixes,
// shell.
struct Ids {
    std::vector<std::string_view> browsers, protectedApps, protectedPrefixes, shell;
};

const Ids& originalIds()
{
    // Built on the first call and kept for the program's lifetime, so the returned reference and
    // the views in it stay valid; the language makes this first initialisation thread-safe.
    static const Ids ids{
        {"com.google.Chrome", "com.apple.Safari", "org.mozilla.firefox", "com.microsoft.edgemac", "com.brave.Browser",
         "company.thebrowser.Browser", "com.operasoftware.Opera", "com.vivaldi.Vivaldi", "com.google.Chrome.canary"},
        {"com.apple.Terminal", "com.googlecode.iterm2", "dev.warp.Warp-Stable", "com.microsoft.VSCode",
         "com.apple.dt.Xcode", "com.todesktop.230313mzl4w4u92", "com.github.wez.wezterm", "net.kovidgoyal.kitty",
         "com.mitchellh.ghostty"},
        {"com.jetbrains."},
        {"com.apple.finder"},
    };
    return ids;
}

// Desktop file ids as the distributions, snap and flatpak install them.
const Ids& linuxIds()
{
    // Same lifetime as in originalIds(). These ids are compared exactly, with no case folding, so
    // each spelling a package format uses needs its own entry.
    static const Ids ids{
        {"google-chrome", "google-chrome-beta", "google-chrome-unstable", "com.google.Chrome", "firefox",
         "firefox-esr", "org.mozilla.firefox", "firefox_firefox", "chromium", "chromium-browser",
         "org.chromium.Chromium", "chromium_chromium", "microsoft-edge", "microsoft-edge-beta", "com.microsoft.Edge",
         "brave-browser", "com.brave.Browser", "opera", "com.opera.Opera", "vivaldi-stable", "com.vivaldi.Vivaldi",
         "org.gnome.Epiphany", "librewolf", "io.gitlab.librewolf-community"},
        {"org.gnome.Terminal", "org.gnome.Console", "org.gnome.Ptyxis", "org.kde.konsole", "xfce4-terminal",
         "com.gexperts.Tilix", "terminator", "debian-xterm", "debian-uxterm", "xterm", "Alacritty",
         "org.wezfurlong.wezterm", "kitty", "com.mitchellh.ghostty", "dev.warp.Warp", "code", "code_code",
         "com.visualstudio.code", "code-oss", "codium", "com.vscodium.codium", "cursor", "dev.zed.Zed",
         "org.gnome.Builder", "org.kde.kate", "emacs", "gvim"},
        {"jetbrains-", "com.jetbrains."},
        // The desktop's file managers stand where the original keeps its always-running file browser.
        {"org.gnome.Nautilus", "org.gnome.Shell", "org.kde.plasmashell", "org.kde.dolphin", "org.kde.dolphin-desktop",
         "nemo", "nemo-desktop", "thunar", "org.xfce.Thunar", "xfdesktop", "pcmanfm-desktop"},
    };
    return ids;
}

// Only Platform::macOS gets the original lists; every other value gets the Linux ones.
const Ids& idsOf(Platform p) { return p == Platform::macOS ? originalIds() : linuxIds(); }

// Exact, case-sensitive comparison with each entry in turn.
bool listed(const std::vector<std::string_view>& list, std::string_view id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The program-wide selection, read and written with relaxed ordering: this one value is all that
// is shared, and no other data is published through it. It stays Linux until select() says
// otherwise.
std::atomic<Platform> selected{Platform::desktopLinux};

} // namespace

// Returns the same spellings fromName() accepts, so fromName(p.name()) gives p back.
std::string_view PlatformProfile::name() const { return platform_ == Platform::macOS ? "macos" : "linux"; }

std::string_view PlatformProfile::text(Wording w) const
{
    // Direct indexing is valid because rowsInOrder() guarantees that row i belongs to the Wording
    // with value i.
    const Row& r = rows[static_cast<std::size_t>(w)];
    return platform_ == Platform::macOS ? r.original : r.onLinux;
}

const std::vector<std::string_view>& PlatformProfile::browsers() const { return idsOf(platform_).browsers; }
const std::vector<std::string_view>& PlatformProfile::protectedApps() const { return idsOf(platform_).protectedApps; }
const std::vector<std::string_view>& PlatformProfile::protectedPrefixes() const
{
    return idsOf(platform_).protectedPrefixes;
}
const std::vector<std::string_view>& PlatformProfile::desktopShellApps() const { return idsOf(platform_).shell; }

bool PlatformProfile::isBrowser(std::string_view id) const { return listed(browsers(), id); }
bool PlatformProfile::isDesktopShell(std::string_view id) const { return listed(desktopShellApps(), id); }

// An id is protected if it is listed exactly or begins with one of the prefixes. id.substr(0, n)
// returns the whole id when the id is shorter than n, and that can never equal the longer prefix,
// so short ids need no length check. Example: on Linux, "jetbrains-idea" matches the prefix
// "jetbrains-".
bool PlatformProfile::isProtected(std::string_view id) const
{
    if (listed(protectedApps(), id))
        return true;
    for (auto prefix : protectedPrefixes())
        if (id.substr(0, prefix.size()) == prefix)
            return true;
    return false;
}

// Both profiles are function-local statics, so each exists once and the references returned here
// stay valid. Every Platform other than macOS maps to the Linux profile.
const PlatformProfile& PlatformProfile::of(Platform p)
{
    static const PlatformProfile onLinux(Platform::desktopLinux);
    static const PlatformProfile original(Platform::macOS);
    return p == Platform::macOS ? original : onLinux;
}

// Resolves the atomic selection to one of the two profiles from of(). A caller that keeps the
// returned reference keeps that profile, even if select() runs later.
const PlatformProfile& PlatformProfile::current() { return of(selected.load(std::memory_order_relaxed)); }

// Changes what current() and wording() return from the next call on; references already taken are
// not affected.
void PlatformProfile::select(Platform p) { selected.store(p, std::memory_order_relaxed); }

// Case-insensitive through lowerText(), so "Linux" and "MACOS" are accepted; anything else,
// including an empty name, gives nothing.
std::optional<Platform> PlatformProfile::fromName(std::string_view name)
{
    const std::string n = lowerText(name);
    if (n == "linux")
        return Platform::desktopLinux;
    if (n == "macos")
        return Platform::macOS;
    return std::nullopt;
}

// Records the platform that is current at construction and selects p; the destructor selects the
// recorded one again. Nested scopes restore correctly only when they end in the reverse order of
// their creation. The selection is process-wide, so other threads see the change as well.
PlatformProfile::Scoped::Scoped(Platform p) : previous_(current().platform()) { select(p); }
PlatformProfile::Scoped::~Scoped() { select(previous_); }

} // namespace tarvolo
