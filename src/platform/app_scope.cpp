/*
 * Works out which desktop application a process belongs to from the last component of its cgroup
 * path, and reads GIO's launch hint from its environment. appScopeOf tries the leaf against app-*
 * scopes and services, then snap scopes, then gnome-launched scopes, and finally a service sitting
 * directly inside an app-<id>.slice; the first match wins. Each pattern strips its random suffix,
 * unescapes the id and drops ids that fail validId. Parsing works on views of the caller's text,
 * and only the results are copied into strings.
 */
#include "platform/app_scope.h"

#include <cctype>
#include <charconv>
#include <vector>

namespace tarvolo {

namespace {

bool ends(std::string_view s, std::string_view suffix)
{
    // The length check comes first, so substr is never given a start past the end.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::vector<std::string_view> split(std::string_view s, char sep)
{
    std::vector<std::string_view> out;
    std::size_t from = 0;
    for (;;) {
        auto at = s.find(sep, from);
        // When `at` is npos, `at - from` wraps to a huge count and substr clamps it to the rest,
        // so the last piece is taken whole. An empty input gives one empty piece, and "a//b" gives
        // an empty middle piece.
        out.push_back(s.substr(from, at - from));
        if (at == std::string_view::npos)
            return out;
        from = at + 1;
    }
}

bool isUuid(std::string_view s)
{
    // This is the 8-4-4-4-12 layout: dashes exactly at 8, 13, 18 and 23, and a hex digit of either
    // case everywhere else.
    if (s.size() != 36)
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (s[i] == '-') || (!dash && !std::isxdigit(static_cast<unsigned char>(s[i]))))
            return false;
    }
    return true;
}

// Desktop file ids are D-Bus-name-like: letters, digits, '.', '_' and '-'.
bool validId(std::string_view id)
{
    // An empty id, or one starting with "dbus-", is never accepted as an application id.
    if (id.empty() || id.starts_with("dbus-"))
        return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}

// "app-gnome-firefox-1234.scope" and friends; `name` is still escaped, so every '-' separates.
std::optional<AppScope> appUnit(std::string_view name)
{
    if (!name.starts_with("app-"))
        return std::nullopt;
    std::string_view body = name.substr(4);
    // For a scope, the last '-' piece is the random part, so "app-gnome-foo-1234.scope" leaves
    // "gnome-foo".
    if (ends(body, ".scope")) {
        body.remove_suffix(6);
        auto dash = body.rfind('-');
        if (dash == std::string_view::npos)
            return std::nullopt;
        body = body.substr(0, dash);
    } else if (ends(body, ".service")) {
        body.remove_suffix(8);
        // For a service, everything from '@' is dropped; without an '@', find gives npos and the
        // whole body stays.
        body = body.substr(0, body.find('@'));
    } else {
        return std::nullopt;
    }
    auto parts = split(body, '-');
    AppScope a;
    a.unit = unescapeUnit(name);
    // One piece is a bare id. Otherwise the first piece is the launcher and the rest, dashes
    // included, is the id: "kde-foo-bar" gives launcher "kde" and id "foo-bar".
    if (parts.size() == 1) {
        a.appId = unescapeUnit(parts[0]);
    } else {
        a.launcher = unescapeUnit(parts[0]);
        a.appId = unescapeUnit(body.substr(parts[0].size() + 1));
    }
    if (!validId(a.appId))
        return std::nullopt;
    return a;
}

// snap.<name>.<app>-<uuid>.scope; snapd leaves the dashes of app names unescaped.
std::optional<AppScope> snapUnit(std::string_view name)
{
    if (!name.starts_with("snap.") || !ends(name, ".scope"))
        return std::nullopt;
    // This is the text between "snap." and ".scope", unescaped before the suffix is cut.
    std::string body = unescapeUnit(name.substr(5, name.size() - 5 - 6));
    // The UUID test must come first because the UUID itself contains dashes, and rfind would cut
    // inside it. "foo.my-app-<uuid>" leaves "foo.my-app". Without a UUID, the text after the last
    // dash goes, so "foo.bar-123" leaves "foo.bar".
    if (body.size() > 37 && isUuid(std::string_view(body).substr(body.size() - 36)) &&
        body[body.size() - 37] == '-')
        body.resize(body.size() - 37);
    else if (auto dash = body.rfind('-'); dash != std::string::npos)
        body.resize(dash);
    else
        return std::nullopt;
    auto parts = split(body, '.');
    // The body must be exactly name.app. A dot in either part gives more than two pieces, which is
    // no match.
    if (parts.size() != 2 || parts[0].empty() || parts[1].empty())
        return std::nullopt;
    AppScope a;
    a.appId = std::string(parts[0]) + "_" + std::string(parts[1]);
    a.launcher = "snap";
    a.unit = unescapeUnit(name);
    if (!validId(a.appId))
        return std::nullopt;
    return a;
}

std::optional<AppScope> gnomeLaunched(std::string_view name)
{
    constexpr std::string_view prefix = "gnome-launched-";
    if (!name.starts_with(prefix) || !ends(name, ".scope"))
        return std::nullopt;
    // For "gnome-launched-org.x.App.desktop-4242.scope", this is "org.x.App.desktop-4242". rfind
    // takes the last ".desktop-", and at == 0 means there is no id before it.
    std::string id = unescapeUnit(name.substr(prefix.size(), name.size() - prefix.size() - 6));
    auto at = id.rfind(".desktop-");
    if (at == std::string::npos || at == 0)
        return std::nullopt;
    if (!validId(id.substr(0, at)))
        return std::nullopt;
    return AppScope{id.substr(0, at), "gnome", unescapeUnit(name)};
}

} // namespace

std::optional<std::string> unifiedCgroup(std::string_view file)
{
    // The first "0::" line wins, and the text after it is returned as is; a bare "0::" gives an
    // empty string, not nothing.
    for (auto line : split(file, '\n'))
        if (line.starts_with("0::"))
            return std::string(line.substr(3));
    return std::nullopt;
}

std::string unescapeUnit(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned v = 0;
        // The `i + 3 < s.size()` test guarantees the four characters "\x" plus two digits are
        // present.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
            auto r = std::from_chars(s.data() + i + 2, s.data() + i + 4, v, 16);
            // Both digits must parse, because the ptr check rejects "\x4g". "\x00" is left
            // literally because v is 0.
            if (r.ec == std::errc() && r.ptr == s.data() + i + 4 && v != 0) {
                out += static_cast<char>(v);
                // This skips the "x" and both digits; the loop's ++i then moves past them.
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::optional<AppScope> appScopeOf(std::string_view path)
{
    auto units = split(path, '/');
    // Trailing slashes leave empty pieces. Dropping them lets "/a/b.scope/" use "b.scope".
    while (!units.empty() && units.back().empty())
        units.pop_back();
    if (units.empty())
        return std::nullopt;
    std::string_view leaf = units.back();
    if (auto a = appUnit(leaf))
        return a;
    if (auto a = snapUnit(leaf))
        return a;
    if (auto a = gnomeLaunched(leaf))
        return a;
    // An application's own server process, started by D-Bus inside the application's slice.
    if (units.size() >= 2 && ends(leaf, ".service")) {
        std::string_view slice = units[units.size() - 2];
        if (slice.starts_with("app-") && ends(slice, ".slice")) {
            std::string_view body = slice.substr(4, slice.size() - 4 - 6);
            if (body.find('-') == std::string_view::npos && validId(unescapeUnit(body)))
                return AppScope{unescapeUnit(body), {}, unescapeUnit(leaf)};
        }
    }
    return std::nullopt;
}

std::optional<std::string> launchedDesktopFile(std::string_view environ, std::int32_t pid)
{
    constexpr std::string_view fileKey = "GIO_LAUNCHED_DESKTOP_FILE=";
    constexpr std::string_view pidKey = "GIO_LAUNCHED_DESKTOP_FILE_PID=";
    std::optional<std::string> file;
    bool pidMatches = false;
    // Each later occurrence of a key replaces the earlier one, so the last file hint and the last
    // pid hint decide.
    for (auto var : split(environ, '\0')) {
        if (var.starts_with(fileKey)) {
            file = std::string(var.substr(fileKey.size()));
        } else if (var.starts_with(pidKey)) {
            std::string_view v = var.substr(pidKey.size());
            std::int32_t hinted = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), hinted);
            // The value must be all digits, equal to `pid`, and positive: "1234" matches pid 1234,
            // but "1234x" does not.
            pidMatches = r.ec == std::errc() && r.ptr == v.data() + v.size() && hinted == pid && pid > 0;
        }
    }
    // Only a non-empty absolute path is returned.
    if (!pidMatches || !file || file->empty() || file->front() != '/')
        return std::nullopt;
    return file;
}

} // namespace tarvolo
