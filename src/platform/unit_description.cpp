/*
 * Finds what a systemd service says of itself. ServiceDescriptions::of maps a process's
 * unified-hierarchy cgroup path to its ".service" unit and picks the folder lists (system, this
 * user's, or any user's) from UnitFolders. read then tries the instance's unit file before its
 * template's, and unitDescription parses the first file found for the [Unit] Description, which
 * resolveSpecifiers expands and oneLine cleans. Results, empty ones included, stay in cache_ under
 * a source letter plus unit name, so each file is read once until the cache passes its bound or
 * clear() runs. UnitFolders::standard joins every folder onto a SystemRoot.
 */
#include "platform/unit_description.h"

#include "platform/app_scope.h" // unescapeUnit
#include "platform/cgroup_unit.h"
#include "platform/text_file.h"

#include <cstdlib>

namespace tarvolo {

namespace {

// Cap in bytes on the shown description; oneLine cuts to it on a UTF-8 character boundary.
constexpr std::size_t maxDescription = 200;
// Size limit handed to readTextInto for one unit file, 256 KiB.
constexpr std::size_t maxUnitFile = 256 * 1024;
// Once the cache holds more entries than this, of() drops all of it before adding the next one.
constexpr std::size_t maxCached = 4096;

// "getty@tty1.service": prefix "getty", instance "tty1".
struct UnitName {
    std::string_view full, withoutSuffix, prefix, instance;
};

// Without a dot, withoutSuffix and prefix are the whole name. The instance is what follows the
// first '@' and is empty without one, as in "sshd.service".
UnitName split(std::string_view unit)
{
    UnitName n{unit, unit, unit, {}};
    if (auto dot = unit.rfind('.'); dot != std::string_view::npos)
        n.withoutSuffix = unit.substr(0, dot);
    n.prefix = n.withoutSuffix;
    if (auto at = n.withoutSuffix.find('@'); at != std::string_view::npos) {
        n.prefix = n.withoutSuffix.substr(0, at);
        n.instance = n.withoutSuffix.substr(at + 1);
    }
    return n;
}

std::string resolveSpecifiers(std::string_view text, std::string_view unit)
{
    const UnitName n = split(unit);
    const auto dash = n.prefix.rfind('-');
    const std::string_view last = dash == std::string_view::npos ? n.prefix : n.prefix.substr(dash + 1);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' as the very last character has nothing to name, so it is copied unchanged.
        if (text[i] != '%' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case '%': out += '%'; break;
        case 'n': out += n.full; break;
        case 'N': out += n.withoutSuffix; break;
        case 'p': out += n.prefix; break;
        case 'P': out += unescapeUnit(n.prefix); break;
        case 'i': out += n.instance; break;
        case 'I': out += unescapeUnit(n.instance); break;
        case 'j': out += last; break;
        case 'J': out += unescapeUnit(last); break;
        // An unknown specifier such as "%z" is kept as written, '%' included.
        default: out += '%', out += text[i]; break;
        }
    }
    return out;
}

// Control characters out, at most `maxDescription` bytes, never half a UTF-8 character.
std::string oneLine(std::string s)
{
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    if (s.size() > maxDescription) {
        std::size_t cut = maxDescription;
        // Steps back over UTF-8 continuation bytes (10xxxxxx) at the cut. If byte 200 continues a
        // two-byte character that starts at byte 199, cut becomes 199 and the whole character
        // goes.
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
            --cut;
        s.resize(cut);
    }
    return std::string(trim(s));
}

std::string joinPath(const SystemRoot& root, std::string_view abs)
{
    // An empty root means the real filesystem: "/" loses its slash below, so "/etc/systemd/system"
    // is returned as it is. A root of "/mnt/x/" gives "/mnt/x/etc/systemd/system".
    std::string p = root.dir.empty() ? "/" : root.dir;
    if (p.back() == '/')
        p.pop_back();
    return p + std::string(abs);
}

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    // Only absolute values count. An unset or relative variable gives an empty string, which
    // standard() treats as missing.
    return v && v[0] == '/' ? v : "";
}

} // namespace

std::string unitDescription(std::string_view text, std::string_view unitName)
{
    std::string description;
    std::string_view section;
    std::string logical;
    bool continued = false;
    // Handles one finished logical line. Only an exact "[Unit]" header counts, and each
    // Description assignment overwrites the last, so an empty one leaves the description empty.
    auto take = [&] {
        const std::string_view l = logical;
        if (section == "[Unit]")
            if (auto eq = l.find('='); eq != std::string_view::npos && trim(l.substr(0, eq)) == "Description")
                description = std::string(trim(l.substr(eq + 1)));
        logical.clear();
    };
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (line.starts_with('#') || line.starts_with(';'))
            continue; // also inside a continued line, as systemd has it
        // A '[' line inside a continuation is part of the value, not a new section.
        if (!continued && line.starts_with('[')) {
            section = line;
            continue;
        }
        if (continued)
            logical += ' ';
        continued = line.ends_with('\\');
        logical += continued ? line.substr(0, line.size() - 1) : line;
        if (!continued)
            take();
    }
    // A file that ends on a trailing backslash still yields its last logical line.
    if (continued)
        take();
    return oneLine(resolveSpecifiers(description, unitName));
}

UnitFolders UnitFolders::standard(const SystemRoot& root)
{
    UnitFolders f;
    for (const char* d : {"/etc/systemd/system", "/run/systemd/system", "/usr/local/lib/systemd/system",
                          "/usr/lib/systemd/system", "/lib/systemd/system"})
        f.system.push_back(joinPath(root, d));
    for (const char* d : {"/etc/systemd/user", "/run/systemd/user", "/usr/local/lib/systemd/user",
                          "/usr/lib/systemd/user", "/lib/systemd/user"})
        f.user.push_back(joinPath(root, d));
    const std::string home = env("HOME");
    std::string config = env("XDG_CONFIG_HOME");
    std::string data = env("XDG_DATA_HOME");
    // HOME fills in only the XDG variables that are unset. The config folder is added before the
    // data folder, so it is searched first.
    if (config.empty() && !home.empty())
        config = home + "/.config";
    if (data.empty() && !home.empty())
        data = home + "/.local/share";
    if (!config.empty())
        f.home.push_back(joinPath(root, config + "/systemd/user"));
    if (!data.empty())
        f.home.push_back(joinPath(root, data + "/systemd/user"));
    return f;
}

ServiceDescriptions::ServiceDescriptions(UnitFolders folders, std::uint32_t uid)
    : folders_(std::move(folders)), uid_(uid)
{
}

std::string ServiceDescriptions::read(const std::vector<const std::vector<std::string>*>& lists,
                                      const std::string& unit) const
{
    // The instance's own file first, then its template's ("getty@.service").
    std::vector<std::string> names{unit};
    const UnitName n = split(unit);
    if (!n.instance.empty())
        names.push_back(std::string(n.prefix) + "@" + std::string(n.full.substr(n.withoutSuffix.size())));
    std::string text;
    // Every folder list is searched for the instance's own file before any for the template. The
    // first file read wins even if it has no Description, and then the result is empty.
    for (const auto& name : names)
        for (const auto* list : lists)
            for (const auto& dir : *list)
                if (readTextInto(dir + "/" + name, text, maxUnitFile))
                    return unitDescription(text, unit);
    return {};
}

Description ServiceDescriptions::of(std::string_view cgroupPath)
{
    // The "0::" prefix gives the path the form of a unified-hierarchy line from
    // /proc/<pid>/cgroup, which cgroupUnit is given with this program's uid.
    const CgroupUnit u = cgroupUnit("0::" + std::string(cgroupPath), uid_);
    if (!u.name.ends_with(".service"))
        return {};
    // A service under some "/user@" manager that cgroupUnit marked as neither this user's nor the
    // system's belongs to another user, so only the system-wide user folders can describe it.
    const bool otherUser = !u.userUnit && !u.systemUnit && cgroupPath.find("/user@") != std::string_view::npos;
    Description d;
    d.source = u.userUnit    ? Description::Source::userService
               : otherUser ? Description::Source::otherUserService
                           : Description::Source::systemService;
    d.unit = u.name;
    // The letter keeps one unit name apart across the three folder sets, since e.g. "h" entries
    // also search home folders.
    const std::string key = (u.userUnit ? "h" : otherUser ? "u" : "s") + u.name;
    if (auto it = cache_.find(key); it != cache_.end()) {
        d.text = it->second;
        return d;
    }
    // Clears only when above the bound, so the cache can reach maxCached + 1 entries before it is
    // emptied.
    if (cache_.size() > maxCached)
        cache_.clear();
    if (u.userUnit)
        d.text = read({&folders_.home, &folders_.user}, u.name);
    else if (otherUser)
        d.text = read({&folders_.user}, u.name);
    else
        d.text = read({&folders_.system}, u.name);
    // Empty results are stored too, so a service without a unit file or Description is not
    // searched again.
    cache_.emplace(key, d.text);
    return d;
}

} // namespace tarvolo
