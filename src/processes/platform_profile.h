#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tarvolo {

// Which desktop the user-facing texts speak of. The program runs on Linux; the other profile keeps
// the wording the texts were first written in.
enum class Platform { desktopLinux, macOS };

// Every user-facing text that names the platform (those about the core clusters are in
// cluster_wording.h). A text with "Start"/"End" in its id is the fixed
// part before/after a value the caller inserts; the comment shows where the value goes.
enum class Wording {
    kindMacOSLabel,          // label(Kind::macOS)
    kindCoreLabel,           // label(Kind::core)
    kindMacOSPhrase,         // headline phrase for Kind::macOS and Kind::core
    appearanceHelp,          // header appearance picker tooltip
    appsCaptionStart,        // + active cores + " cores (" ...
    coreLockLabel,           // apps card action row, kind core
    restartMessageStart,     // + restartNames joined + " immediately in a clean state. Nothing is lost."
    reduceHelp,              // "Reduce CPU now" tooltip
    stuckFindingEnd,         // key + " has been using " + share + " for " + duration + this
    kernelCauseHot,          // kernel finding cause, hot chip
    kernelCauseSwap,         // kernel finding cause, swapping
    kernelGroupKey,          // the group key of the kernel's own work ("<key> is at " in the findings)
    securityFindingEnd,      // key + " is using " + share + this
    headlineStart,           // + level name + " (" + pct + ")..."
    reliefServiceReasonStart, // + coreText + ". It's safe to restart: it relaunches clean."
    stuckRestartMessage,     // diagnosis card, restart confirmation message
    reliefTitle,             // relief sheet title, and its title below heavy load
    reliefHeavyTitle,        // relief sheet title under heavy load
    reliefAutoAsk,           // relief sheet toggle
    healthCaption,           // score card, under "System health: "
    gpuScoreTitle,           // score card, GPU bar title
    fallbackSystemWhy,       // catalogue fallback, built-in system process
    fallbackOtherFix,        // catalogue fallback, anything else
};

inline constexpr std::size_t wordingCount = static_cast<std::size_t>(Wording::fallbackOtherFix) + 1;

// The texts and application identifiers of one platform. One is selected for the whole program at
// start (Linux unless the command line asks for the other); every layer reads it through current().
class PlatformProfile {
public:
    Platform platform() const { return platform_; }
    std::string_view name() const; // "linux" or "macos", as the command line spells it

    std::string_view text(Wording w) const;

    // Application identifiers (desktop file ids on Linux, bundle ids on the other platform).
    const std::vector<std::string_view>& browsers() const;          // proposed first, always selected
    const std::vector<std::string_view>& protectedApps() const;     // terminals and code editors
    const std::vector<std::string_view>& protectedPrefixes() const; // IDE families, by id prefix
    const std::vector<std::string_view>& desktopShellApps() const;  // the file manager/shell: never proposed
    bool isBrowser(std::string_view id) const;
    bool isProtected(std::string_view id) const; // exact id, or one of the prefixes
    bool isDesktopShell(std::string_view id) const;

    static const PlatformProfile& current();
    static const PlatformProfile& of(Platform p);
    static void select(Platform p);
    static std::optional<Platform> fromName(std::string_view name); // "linux", "macos" (any case)

    // Selects a profile for one scope (tests) and puts the previous one back.
    class Scoped {
    public:
        explicit Scoped(Platform p);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        Platform previous_;
    };

private:
    explicit PlatformProfile(Platform p) : platform_(p) {}
    Platform platform_;
};

// The text in the current profile: wording(Wording::headlineStart) == "Your computer is " on Linux.
inline std::string_view wording(Wording w) { return PlatformProfile::current().text(w); }

} // namespace tarvolo
