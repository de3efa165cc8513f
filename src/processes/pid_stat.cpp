/*
 * Parses the text of Linux /proc/PID files (stat, status, statm, cmdline) and an exe link target
 * into numbers and names, and decodes a terminal device number into a "pts/N" name. Each parser
 * takes the file contents as a string_view and returns either a result or a failure, without
 * throwing. They share two helpers: a whitespace splitter that stops after a fixed number of
 * fields, and a number reader that accepts only a whole field.
 */
#include "processes/pid_stat.h"

#include <array>
#include <charconv>

namespace tarvolo {

namespace {

// Succeeds only if from_chars consumes the entire field. "12x" fails because parsing stops before
// the x, and a value too large for T fails on errc::result_out_of_range. An empty field fails up
// front.
template <typename T>
bool number(std::string_view s, T& out)
{
    if (s.empty())
        return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Splits on runs of spaces (and newlines) into `out`; returns how many fields were found, at
// most out.size().
template <std::size_t N>
std::size_t words(std::string_view s, std::array<std::string_view, N>& out)
{
    // Only spaces and newlines separate fields; tabs stay inside them. Anything after the N-th
    // field is ignored.
    std::size_t n = 0;
    while (n < N) {
        auto b = s.find_first_not_of(" \n");
        if (b == std::string_view::npos)
            break;
        s.remove_prefix(b);
        auto e = s.find_first_of(" \n");
        out[n++] = s.substr(0, e);
        if (e == std::string_view::npos)
            break;
        s.remove_prefix(e);
    }
    return n;
}

} // namespace

std::optional<PidStat> parsePidStat(std::string_view text)
{
    PidStat st;
    if (!parsePidStat(text, st))
        return std::nullopt;
    return st;
}

bool parsePidStat(std::string_view text, PidStat& st)
{
    // " (" is searched from the front and ')' from the back. For example, in "5 (a) (b) S 1 ..."
    // the name comes out as "a) (b". A name of at least one character needs close at or past
    // open+2.
    auto open = text.find(" (");
    auto close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2)
        return false;
    if (!number(text.substr(0, open), st.pid))
        return false;
    // Fields from "state" (field 3) on; starttime is field 22, rss field 24.
    std::array<std::string_view, 22> w;
    // w[k] is stat field k+3: w[1] is ppid (4), w[6] flags (9), w[11] utime (14), w[19] starttime
    // (22) and w[21] rss (24). A line with fewer than 22 fields after the name is rejected.
    if (words(text.substr(close + 1), w) < w.size() || w[0].size() != 1)
        return false;
    st.state = w[0][0];
    if (!number(w[1], st.ppid) || !number(w[6], st.flags) || !number(w[11], st.utime) ||
        !number(w[12], st.stime) || !number(w[13], st.cutime) || !number(w[14], st.cstime) ||
        !number(w[16], st.nice) || !number(w[17], st.threads) || !number(w[19], st.starttime) ||
        !number(w[21], st.rss))
        return false;
    // An unreadable tty field does not reject the line; it reads as 0, meaning no terminal.
    if (!number(w[4], st.tty))
        st.tty = 0;
    st.comm.assign(text.substr(open + 2, close - open - 2));
    return true;
}

std::string pseudoTerminalName(std::int32_t tty)
{
    // Linux encodes major and minor as in new_encode_dev; pseudo-terminal slaves have majors 136-143.
    const auto dev = static_cast<std::uint32_t>(tty);
    // For example, /dev/pts/3 has dev 136<<8|3 = 34819, which gives major 136 and minor 3, so
    // "pts/3". pts/300 is major 137 with minor 44, since (137-136)*256+44 = 300.
    const std::uint32_t major = (dev >> 8) & 0xfff;
    const std::uint32_t minor = (dev & 0xff) | ((dev >> 12) & 0xfff00);
    if (major < 136 || major > 143)
        return {};
    return "pts/" + std::to_string((major - 136) * 256 + minor);
}

std::optional<std::uint32_t> parseStatusUid(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        auto nl = text.find('\n', at);
        std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        // A line such as "Uid:\t1000\t1000\t1000\t1000" comes back from words() as a single
        // tab-joined field. The leading tabs are then skipped and the field is cut at the next
        // tab, which leaves "1000".
        if (line.starts_with("Uid:")) {
            std::array<std::string_view, 1> w;
            // The fields are tab separated.
            std::string_view first = words(std::string_view(line).substr(4), w) ? w[0] : std::string_view{};
            auto b = first.find_first_not_of('\t');
            first = b == std::string_view::npos ? std::string_view{} : first.substr(b);
            first = first.substr(0, first.find('\t'));
            std::uint32_t uid = 0;
            if (number(first, uid))
                return uid;
            // The first "Uid:" line decides the result: if its number is unreadable, the search
            // stops with no uid instead of looking further.
            return std::nullopt;
        }
        if (nl == std::string_view::npos)
            break;
        at = nl + 1;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> parseStatmResident(std::string_view text)
{
    std::array<std::string_view, 2> w;
    std::uint64_t pages = 0;
    // The statm fields are size then resident, so w[1] is the count of resident pages, not bytes.
    if (words(text, w) < 2 || !number(w[1], pages))
        return std::nullopt;
    return pages;
}

// If there is no NUL, find returns npos and the whole text is taken as argv[0].
std::string_view cmdlineArg0(std::string_view text) { return text.substr(0, text.find('\0')); }

std::string_view exeWithoutDeleted(std::string_view target)
{
    constexpr std::string_view deleted = " (deleted)";
    // The suffix is removed only when it ends the target, and only once.
    if (target.ends_with(deleted))
        target.remove_suffix(deleted.size());
    return target;
}

} // namespace tarvolo
