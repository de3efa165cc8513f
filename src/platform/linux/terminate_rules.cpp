/*
 * Parses /etc/login.defs text and a process's /proc status and cgroup text to decide whether that
 * process may be ended on another user's behalf. The helpers trim, split and find key lines as
 * string_views without copying, so their results point into the caller's text. terminateRefusal
 * checks every uid on the status Uid line against the regular-user range first, then the cgroup
 * path. It returns the first reason found, or an empty string when the process may be ended.
 */
#include "platform/linux/terminate_rules.h"

#include <charconv>
#include <vector>

namespace tarvolo {

namespace {

// Leading spaces and tabs are dropped; a trailing carriage return is dropped too, so CRLF lines
// parse.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Accepts only a non-empty run of decimal digits filling all of s. A sign, a space, trailing text
// or a value above 2^32-1 fails.
bool number(std::string_view s, std::uint32_t& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// The value after `key` on its line ("Key:\tvalue", "KEY value"), the first such line.
std::string_view lineValue(std::string_view text, std::string_view key)
{
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        line = trimmed(line);
        // The key must be followed by a space or tab, so a longer key sharing the prefix does not
        // match, and a bare key with no value is skipped.
        if (line.starts_with(key) && line.size() > key.size() &&
            (line[key.size()] == ' ' || line[key.size()] == '\t'))
            return trimmed(line.substr(key.size()));
    }
    return {};
}

std::vector<std::string_view> words(std::string_view s)
{
    std::vector<std::string_view> out;
    // Each pass trims the rest and cuts at the next space or tab, so runs of blanks give no empty
    // words.
    while (!(s = trimmed(s)).empty()) {
        auto end = s.find_first_of(" \t");
        out.push_back(s.substr(0, end));
        s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
    }
    return out;
}

std::string cgroupRefusal(std::string_view cgroup)
{
    // The unified hierarchy's line, "0::/path".
    std::string_view path;
    bool found = false;
    while (!cgroup.empty()) {
        auto nl = cgroup.find('\n');
        std::string_view line = cgroup.substr(0, nl);
        cgroup = nl == std::string_view::npos ? std::string_view{} : cgroup.substr(nl + 1);
        // Only the first "0::" line is used; lines of other hierarchy numbers are ignored.
        if (line.starts_with("0::")) {
            path = line.substr(3);
            found = true;
            break;
        }
    }
    if (!found || !path.starts_with('/'))
        return "its cgroup cannot be read";
    if (path == "/")
        return "it runs in no session or service of a user";
    bool underUserManager = false;
    for (std::size_t at = 1; at < path.size();) {
        auto slash = path.find('/', at);
        std::string_view part = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        at = slash == std::string_view::npos ? path.size() : slash + 1;
        // An empty component, as from a doubled slash, and "." or ".." make the path unreadable
        // rather than being skipped.
        if (part.empty() || part == "." || part == "..")
            return "its cgroup cannot be read";
        if (underUserManager) {
            // An init.scope anywhere below a user@...service component marks the manager process
            // itself.
            if (part == "init.scope")
                return "it is a user's service manager";
            continue; // the user's own services and applications
        }
        if (part.starts_with("user@") && part.ends_with(".service")) {
            underUserManager = true;
            continue;
        }
        // A .service component met before any user@ component counts as a system service, even
        // inside user.slice.
        if (part == "system.slice" || part == "init.scope" || part == "machine.slice" || part.ends_with(".service"))
            return "it belongs to a system service";
    }
    return {};
}

} // namespace

UserRange parseLoginDefs(std::string_view text)
{
    UserRange r;
    std::uint32_t v = 0;
    // A UID_MIN of 0 is ignored and keeps 1000; a missing or unparsable value also keeps the
    // default.
    if (number(lineValue(text, "UID_MIN"), v) && v > 0)
        r.min = v;
    if (number(lineValue(text, "UID_MAX"), v))
        r.max = v;
    // If the values cross, both return to the defaults. Example: UID_MIN 70000 with no UID_MAX
    // gives 70000 > 60000, so the range becomes 1000..60000.
    if (r.max < r.min)
        r = UserRange{};
    return r;
}

std::string terminateRefusal(std::string_view status, std::string_view cgroup, const UserRange& users)
{
    const auto ids = words(lineValue(status, "Uid:"));
    // The Uid line must hold exactly four numbers: real, effective, saved and filesystem.
    if (ids.size() != 4)
        return "its owner cannot be read";
    for (std::string_view id : ids) {
        std::uint32_t uid = 0;
        if (!number(id, uid))
            return "its owner cannot be read";
        // Any zero uid refuses, whichever of the four it is.
        if (uid == 0)
            return "it runs as root";
        if (uid < users.min || uid > users.max)
            return "it runs as a system account (uid " + std::to_string(uid) + ")";
    }
    return cgroupRefusal(cgroup);
}

} // namespace tarvolo
