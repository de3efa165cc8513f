/*
 * Builds application records from parsed desktop entries and indexes them so a running process can
 * be matched to one. add() files each app under its id, file path, program base names and
 * lowercased window class. identify() tries the cgroup unit, then GIO's launch hint, then the
 * executable name, and returns the first hit with how it was found. The first app added keeps each
 * key, except that a regular application takes a program or window-class key over a non-regular
 * one.
 */
#include "platform/desktop_apps.h"

#include "platform/app_scope.h"
#include "processes/text_case.h"

#include <algorithm>

namespace tarvolo {

namespace {

std::string baseName(std::string_view p)
{
    auto slash = p.rfind('/');
    return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

} // namespace

std::optional<DesktopApp> DesktopApp::fromEntry(const DesktopEntry& e, std::string id, std::string path,
                                                std::string_view locale)
{
    // Only entries that have the main group, Type=Application and no Hidden flag become apps.
    if (!e.hasGroup(DesktopEntry::mainGroup) || e.value("Type").value_or("") != "Application" ||
        e.flag("Hidden"))
        return std::nullopt;
    DesktopApp a;
    a.id = std::move(id);
    a.path = std::move(path);
    a.name = e.localized("Name", locale).value_or("");
    // The id is used when there is no name, so every app has something to show.
    if (a.name.empty())
        a.name = a.id;
    a.icon = e.value("Icon").value_or("");
    a.comment = e.localized("Comment", locale).value_or("");
    // The comment is Comment, else GenericName, else empty.
    if (a.comment.empty())
        a.comment = e.localized("GenericName", locale).value_or("");
    a.program = execProgram(e.value("Exec").value_or(""));
    a.tryExec = e.value("TryExec").value_or("");
    a.wmClass = e.value("StartupWMClass").value_or("");
    a.noDisplay = e.flag("NoDisplay");
    a.terminal = e.flag("Terminal");
    return a;
}

bool DesktopApps::isInterpreter(std::string_view program)
{
    static const std::vector<std::string_view> launchers = {
        "env", "sh", "bash", "dash", "zsh", "fish", "ksh", "csh", "tcsh", "perl", "ruby", "java", "node", "nodejs",
        "gjs", "wine", "wine64", "mono", "dotnet", "electron", "flatpak", "snap", "sudo", "pkexec", "xdg-open",
        "gtk-launch", "gio", "kioclient", "kioclient5", "kstart", "kstart5", "bwrap", "exo-open", "dbus-send",
        "gdbus", "systemd-run", "nohup", "setsid", "exec", "qdbus", "x-terminal-emulator", "lua",
        "php", "tclsh", "wish", "appimagelauncher", "firejail"};
    std::string base = baseName(program);
    // The prefix tests catch versioned names such as python3 or perl5; the list catches exact
    // names.
    if (base.starts_with("python") || base.starts_with("perl") || base.starts_with("ruby") ||
        base.starts_with("lua"))
        return true;
    return std::find(launchers.begin(), launchers.end(), base) != launchers.end();
}

// An id masked here is refused by every add after it, but apps added before it stay.
void DesktopApps::mask(const std::string& id) { masked_.try_emplace(id, true); }

void DesktopApps::add(DesktopApp app)
{
    // An empty, masked, or already present id is dropped, so the first add of an id wins.
    if (app.id.empty() || masked_.count(app.id) || byId_.count(app.id))
        return;
    // `at` is the new app's future position, since it is pushed at the end; until then index()
    // compares only against entries already in apps_.
    const std::size_t at = apps_.size();
    byId_.emplace(app.id, at);
    byPath_.try_emplace(app.path, at);
    auto index = [&](std::map<std::string, std::size_t, std::less<>>& map, std::string key) {
        if (key.empty())
            return;
        auto [it, fresh] = map.try_emplace(std::move(key), at);
        // A regular application wins the name over a background agent added before it.
        if (!fresh && it->second != at && apps_[it->second].policy() != ActivationPolicy::regular &&
            app.policy() == ActivationPolicy::regular)
            it->second = at;
    };
    // Interpreters and launchers are not indexed by program, since their base name would match
    // unrelated apps.
    for (const std::string* prog : {&app.program, &app.tryExec})
        if (!prog->empty() && !isInterpreter(*prog))
            index(byProgram_, baseName(*prog));
    // Window classes are stored lowercased, and byExecutable lowercases the base name it looks up
    // to match.
    index(byWmClass_, lowerText(app.wmClass));
    apps_.push_back(std::move(app));
}

const DesktopApp* DesktopApps::byId(std::string_view id) const
{
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &apps_[it->second];
}

const DesktopApp* DesktopApps::byPath(std::string_view path) const
{
    auto it = byPath_.find(path);
    return it == byPath_.end() ? nullptr : &apps_[it->second];
}

const DesktopApp* DesktopApps::byExecutable(std::string_view exe) const
{
    const std::string base = baseName(exe);
    // An interpreter's name identifies no app, so a script run by one matches nothing here.
    if (base.empty() || isInterpreter(base))
        return nullptr;
    if (auto it = byProgram_.find(base); it != byProgram_.end())
        return &apps_[it->second];
    if (auto it = byWmClass_.find(lowerText(base)); it != byWmClass_.end())
        return &apps_[it->second];
    return nullptr;
}

std::optional<DesktopApps::Match> DesktopApps::identify(const ProcessFacts& p) const
{
    // The unit comes first: an app scope whose id is a known app decides the match.
    if (!p.cgroup.empty())
        if (auto scope = appScopeOf(p.cgroup))
            if (const DesktopApp* a = byId(scope->appId))
                return Match{a, How::unit};
    if (const std::string& file = p.launchHint; !file.empty()) {
        const DesktopApp* a = byPath(file);
        // For an unscanned "/some/dir/org.x.App.desktop", the folder and ".desktop" are stripped
        // and "org.x.App" is looked up.
        if (!a) // a hint naming a file we did not scan: go by its id
            a = byId(baseName(file.substr(0, file.size() - (file.ends_with(".desktop") ? 8 : 0))));
        if (a)
            return Match{a, How::launchHint};
    }
    // The last resort is the executable's base name, looked up as a program and then as a window
    // class.
    if (const DesktopApp* a = byExecutable(p.exe))
        return Match{a, How::executable};
    return std::nullopt;
}

} // namespace tarvolo
