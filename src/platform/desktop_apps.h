#pragma once
#include "platform/desktop_entry.h"
#include "processes/process_facts.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolo {

// How an application may show itself: a normal application, a background agent (no launcher
// entry of its own, or started only at login), or a process with no desktop entry at all.
enum class ActivationPolicy { regular = 0, accessory = 1, prohibited = 2 };

// One installed application, from its desktop entry.
struct DesktopApp {
    std::string id;      // desktop file id without ".desktop": "org.gnome.Terminal", "firefox"
    std::string path;    // the desktop file
    std::string name;    // Name in the user's locale; the id when the entry has none
    std::string icon;    // Icon: a theme icon name or an absolute file
    std::string comment; // Comment in the user's locale, else GenericName; empty when neither
    std::string program; // what Exec starts (path or bare name as written)
    std::string tryExec;
    std::string wmClass; // StartupWMClass
    bool noDisplay = false;
    bool terminal = false; // Terminal=true: it runs inside a terminal's window, with none of its own
    bool autostartOnly = false; // found only in an autostart folder

    ActivationPolicy policy() const
    {
        return noDisplay || autostartOnly ? ActivationPolicy::accessory : ActivationPolicy::regular;
    }

    // The app described by one desktop file; nothing for entries that are not applications or
    // that are hidden.
    static std::optional<DesktopApp> fromEntry(const DesktopEntry& e, std::string id, std::string path,
                                               std::string_view locale);
};

// The installed applications, indexed for matching running processes to them.
class DesktopApps {
public:
    // Adds in precedence order: the first app with an id wins, later ones are ignored.
    void add(DesktopApp app);
    // An id that a higher-precedence folder hides: later apps with it are ignored too.
    void mask(const std::string& id);

    const DesktopApp* byId(std::string_view id) const;
    const DesktopApp* byPath(std::string_view path) const;
    // By executable name: Exec or TryExec program, else StartupWMClass (any case). Interpreters
    // and launchers (sh, python3, env, flatpak, ...) never match: they run too many things.
    const DesktopApp* byExecutable(std::string_view exe) const;
    const std::vector<DesktopApp>& all() const { return apps_; }

    enum class How { unit, launchHint, executable };
    struct Match {
        const DesktopApp* app = nullptr;
        How how = How::unit;
    };
    // Systemd unit first, then GIO's launch hint, then the executable.
    std::optional<Match> identify(const ProcessFacts& p) const;

    static bool isInterpreter(std::string_view programName);

private:
    std::vector<DesktopApp> apps_;
    std::map<std::string, std::size_t, std::less<>> byId_, byPath_, byProgram_, byWmClass_;
    std::map<std::string, bool, std::less<>> masked_;
};

} // namespace tarvolo
