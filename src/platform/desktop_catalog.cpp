/*
 * Turns the XDG environment into ordered lists of application, autostart and data folders, and
 * keeps a cached DesktopApps index built from the desktop files in them. fromEnvironment fills in
 * defaults and hands the lists to from, which derives the applications and autostart paths. apps()
 * stats those folders, plus every subfolder the previous scan recorded, and calls scan only when a
 * stamp differs from the stored ones. scan feeds add and mask in precedence order and appends
 * stamps for new subfolders. iconFile is separate and only reads the data folders. mu_ guards the
 * cache, stamps, counter, interval and last-check time.
 */
#include "platform/desktop_catalog.h"

#include "platform/text_file.h"

#include <algorithm>
#include <cstdlib>

namespace tarvolo {

namespace fs = std::filesystem;

namespace {

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Splits a colon-separated list, keeping absolute entries in first-seen order without duplicates:
// "/a::rel:/a:/b" gives {"/a", "/b"}. The loop looks at the part after the last colon once, then
// stops when find returns npos.
std::vector<std::string> pathList(const std::string& s)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= s.size()) {
        auto at = s.find(':', from);
        std::string part = s.substr(from, at == std::string::npos ? std::string::npos : at - from);
        // Relative entries are invalid and ignored.
        if (!part.empty() && part.front() == '/' && std::find(out.begin(), out.end(), part) == out.end())
            out.push_back(part);
        if (at == std::string::npos)
            break;
        from = at + 1;
    }
    return out;
}

// Keeps a lone "/", so "/usr/share//" becomes "/usr/share" while "/" stays "/"; the duplicate
// checks in from depend on this.
std::string slashTrimmed(std::string s)
{
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

bool isDesktopFile(const fs::path& p) { return p.extension() == ".desktop"; }

// Desktop files are small; anything larger is not one we want to parse.
constexpr std::size_t maxEntryBytes = 256 * 1024;

} // namespace

// The data home always comes first and outranks every entry of dataDirs, which is added only if
// its trimmed form is new. Autostart folders are not deduplicated.
XdgDirs XdgDirs::from(const std::string& dataHome, const std::vector<std::string>& dataDirs,
                      const std::string& configHome, const std::vector<std::string>& configDirs, std::string locale)
{
    XdgDirs d;
    d.dataDirs.push_back(slashTrimmed(dataHome));
    for (const auto& s : dataDirs)
        if (std::find(d.dataDirs.begin(), d.dataDirs.end(), slashTrimmed(s)) == d.dataDirs.end())
            d.dataDirs.push_back(slashTrimmed(s));
    for (const auto& s : d.dataDirs)
        d.applications.push_back(s + "/applications");
    d.autostart.push_back(slashTrimmed(configHome) + "/autostart");
    for (const auto& s : configDirs)
        d.autostart.push_back(slashTrimmed(s) + "/autostart");
    d.locale = std::move(locale);
    return d;
}

XdgDirs XdgDirs::fromEnvironment()
{
    const std::string home = env("HOME");
    std::string dataHome = env("XDG_DATA_HOME");
    // A relative value counts as unset; with HOME also unset this becomes "/.local/share".
    if (dataHome.empty() || dataHome.front() != '/')
        dataHome = home + "/.local/share";
    std::vector<std::string> dataDirs = pathList(env("XDG_DATA_DIRS"));
    // Also empty when every entry was relative, because pathList drops those.
    if (dataDirs.empty())
        dataDirs = {"/usr/local/share", "/usr/share"};
    // Flatpak and snap export their entries here; sessions that did not add them still run them.
    for (std::string extra : {dataHome + "/flatpak/exports/share", std::string("/var/lib/flatpak/exports/share"),
                              std::string("/var/lib/snapd/desktop")})
        if (std::find(dataDirs.begin(), dataDirs.end(), extra) == dataDirs.end())
            dataDirs.push_back(extra);
    std::string configHome = env("XDG_CONFIG_HOME");
    if (configHome.empty() || configHome.front() != '/')
        configHome = home + "/.config";
    std::vector<std::string> configDirs = pathList(env("XDG_CONFIG_DIRS"));
    if (configDirs.empty())
        configDirs = {"/etc/xdg"};
    // LC_ALL beats LC_MESSAGES, which beats LANG; an empty result makes localized fall back to
    // unlocalised values.
    std::string locale = env("LC_ALL");
    if (locale.empty())
        locale = env("LC_MESSAGES");
    if (locale.empty())
        locale = env("LANG");
    return from(dataHome, dataDirs, configHome, configDirs, locale);
}

DesktopCatalog::DesktopCatalog(XdgDirs dirs) : dirs_(std::move(dirs)) {}

int DesktopCatalog::scans() const
{
    std::lock_guard lock(mu_);
    return scans_;
}

// A folder that cannot be statted gets present = false and a default time, so its later appearance
// counts as a change. Top folders come first in a fixed order, followed by the previous subfolders
// in their stored order, so two calls give lists that can be compared element by element.
std::vector<DesktopCatalog::Stamp> DesktopCatalog::stampNow(const std::vector<Stamp>& previous) const
{
    // The top folders, plus every subfolder the last scan saw (ids like "kde4-foo" live in them).
    std::vector<std::string> dirs = dirs_.applications;
    dirs.insert(dirs.end(), dirs_.autostart.begin(), dirs_.autostart.end());
    for (const auto& s : previous)
        if (std::find(dirs.begin(), dirs.end(), s.dir) == dirs.end())
            dirs.push_back(s.dir);
    std::vector<Stamp> out;
    for (auto& d : dirs) {
        std::error_code ec;
        Stamp s{d, {}, false};
        auto t = fs::last_write_time(d, ec);
        if (!ec) {
            s.time = t;
            s.present = true;
        }
        out.push_back(std::move(s));
    }
    return out;
}

void DesktopCatalog::setRecheckInterval(double seconds)
{
    std::lock_guard lock(mu_);
    recheck_ = seconds;
}

std::shared_ptr<const DesktopApps> DesktopCatalog::apps()
{
    std::lock_guard lock(mu_);
    const auto t = std::chrono::steady_clock::now();
    // Skips the disk while the interval has not passed; with an interval of 0 the elapsed time is
    // never below it, so every call checks. The first call has no apps_ and always goes on.
    if (apps_ && std::chrono::duration<double>(t - lastCheck_).count() < recheck_)
        return apps_;
    lastCheck_ = t;
    auto now = stampNow(stamps_);
    // scan appended new subfolder stamps to now before it was stored, so the next stampNow lists
    // the same folders and the sizes match unless a folder changed.
    const bool same = apps_ && now.size() == stamps_.size() &&
                      std::equal(now.begin(), now.end(), stamps_.begin(), [](const Stamp& a, const Stamp& b) {
                          return a.dir == b.dir && a.present == b.present && a.time == b.time;
                      });
    if (!same) {
        // Runs with mu_ held, so concurrent callers wait for this scan. Callers keep any index
        // they already hold through its shared_ptr.
        apps_ = scan(now);
        stamps_ = std::move(now);
        ++scans_;
    }
    return apps_;
}

std::shared_ptr<const DesktopApps> DesktopCatalog::scan(std::vector<Stamp>& stamps) const
{
    auto apps = std::make_shared<DesktopApps>();
    std::vector<std::string> subdirs;
    auto read = [&](const fs::path& file, const std::string& id, bool autostart) {
        auto text = readText(file.string(), maxEntryBytes);
        if (!text)
            return;
        DesktopEntry e = DesktopEntry::parse(*text);
        // Hidden in a higher-precedence folder deletes the entry for every folder below it.
        if (e.flag("Hidden")) {
            if (!autostart)
                apps->mask(id);
            return;
        }
        if (auto a = DesktopApp::fromEntry(e, id, file.string(), dirs_.locale)) {
            a->autostartOnly = autostart;
            apps->add(std::move(*a));
        } else if (!autostart) {
            apps->mask(id); // not an application, but it still takes the id
        }
    };
    for (const auto& dir : dirs_.applications) {
        std::error_code ec;
        // Sorted, so that the same folders always give the same ids.
        std::vector<fs::path> files;
        for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            // depth() is 0 for direct children, so files up to four folders down are read; deeper
            // entries are skipped and never descended into.
            if (it.depth() > 4) {
                it.disable_recursion_pending();
                continue;
            }
            std::error_code e2;
            // An entry whose status check fails counts as neither folder nor file and is skipped.
            if (it->is_directory(e2))
                subdirs.push_back(it->path().string());
            else if (isDesktopFile(it->path()) && it->is_regular_file(e2))
                files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            // The id is the path below the folder with ".desktop" (8 characters) removed and
            // slashes turned into dashes: "kde4/foo.desktop" gives "kde4-foo".
            std::string rel = f.lexically_relative(dir).string();
            rel.resize(rel.size() - 8);
            std::replace(rel.begin(), rel.end(), '/', '-');
            read(f, rel, false);
        }
    }
    for (const auto& dir : dirs_.autostart) {
        std::error_code ec;
        std::vector<fs::path> files;
        // Autostart folders are not searched recursively; the id is just the file's stem.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code e2;
            if (isDesktopFile(it->path()) && it->is_regular_file(e2))
                files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files)
            read(f, f.stem().string(), true); // an id already seen keeps its application entry
    }
    // Subfolders already stamped by stampNow keep that stamp; new ones are stamped now, and one
    // that fails to stat is stored as absent.
    for (auto& s : subdirs) {
        std::error_code ec;
        if (std::none_of(stamps.begin(), stamps.end(), [&](const Stamp& x) { return x.dir == s; })) {
            Stamp st{s, fs::last_write_time(s, ec), true};
            st.present = !ec;
            stamps.push_back(std::move(st));
        }
    }
    return apps;
}

std::string DesktopCatalog::iconNameOf(const std::string& desktopFile)
{
    // Anything not named *.desktop is never read.
    if (!isDesktopFile(desktopFile))
        return {};
    auto text = readText(desktopFile, maxEntryBytes);
    return text ? DesktopEntry::parse(*text).value("Icon").value_or("") : std::string();
}

std::string DesktopCatalog::iconFile(const std::string& icon, const std::string& theme) const
{
    if (icon.empty())
        return {};
    std::error_code ec;
    if (icon.front() == '/')
        return fs::is_regular_file(icon, ec) ? icon : std::string();
    if (icon.find('/') != std::string::npos || icon == "." || icon == "..")
        return {}; // a name, not a path below the theme folders
    static const char* const exts[] = {".png", ".svg", ".xpm"};
    std::vector<std::string> themes;
    // hicolor is always searched last, and only once when it is also the requested theme.
    if (!theme.empty() && theme != "hicolor")
        themes.push_back(theme);
    themes.push_back("hicolor");
    // Theme order beats folder order: a match in the requested theme in any data folder wins over
    // hicolor. Within a theme, the first data folder with any match returns.
    for (const auto& t : themes) {
        for (const auto& data : dirs_.dataDirs) {
            const fs::path root = fs::path(data) / "icons" / t;
            if (!fs::is_directory(root, ec))
                continue;
            // Scalable first, then the largest fixed size.
            std::string best;
            int bestSize = -1;
            for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
                std::string dir = it->path().filename().string();
                // "scalable" ranks 1 << 20, above every numeric size; "48x48" ranks 48 through
                // atoi, and non-numeric names rank 0. With matches in 16x16, 48x48 and scalable,
                // the scalable file wins.
                int size = dir == "scalable" ? 1 << 20 : std::atoi(dir.c_str());
                // An equal size keeps the one found earlier in directory order; within one size
                // folder, .png beats .svg beats .xpm.
                if (size <= bestSize)
                    continue;
                for (const char* ext : exts) {
                    fs::path f = it->path() / "apps" / (icon + ext);
                    std::error_code e2;
                    if (fs::is_regular_file(f, e2)) {
                        best = f.string();
                        bestSize = size;
                        break;
                    }
                }
            }
            if (!best.empty())
                return best;
        }
    }
    // Fallback without size ranking: the first data folder with the name under pixmaps wins.
    std::vector<std::string> pixmaps;
    for (const auto& data : dirs_.dataDirs)
        pixmaps.push_back(data + "/pixmaps");
    for (const auto& dir : pixmaps)
        for (const char* ext : exts) {
            fs::path f = fs::path(dir) / (icon + ext);
            if (fs::is_regular_file(f, ec))
                return f.string();
        }
    return {};
}

} // namespace tarvolo
