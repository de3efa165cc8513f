/*
 * Parses the process-status tool's listing into ProcSample rows. parsePsOutput() repairs the bytes
 * to valid UTF-8, splits them into lines and passes each to parsePsLine(). parsePsLine() cuts four
 * space-ended fields plus the trimmed rest, converts the fields with the strict integer() and
 * decimal() helpers, and rejects the whole line if any part fails.
 */
#include "processes/ps_line.h"

#include "processes/text_case.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tarvolo {

namespace {

// Optional sign, then digits only; anything else (spaces, hex, empty) fails.
template <typename T>
std::optional<T> integer(std::string_view s)
{
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return std::nullopt;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
        // The running value is capped at 2^33 after each digit. This keeps the 64-bit accumulator
        // from overflowing on long input while leaving room for every 32-bit value; the target
        // type's own range is checked afterwards.
        if (v > std::int64_t{1} << 33)
            return std::nullopt;
    }
    if (neg)
        v = -v;
    // Range check on the signed value: for an unsigned T, "-1" fails here, while "-0" passes as 0.
    if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(v);
}

// Decimal only: sign, digits, an optional fraction and exponent. No "nan", "inf" or hex, and the
// result must be finite.
std::optional<double> decimal(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    // Digits before and after the point are counted together, so "5", ".5" and "5." pass, but "."
    // or a lone "-" does not.
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t exp = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++exp;
        // An exponent marker needs at least one digit, so "1e" and "1e+" are rejected.
        if (exp == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    // from_chars does not accept a leading '+', so it is dropped here. A value too large for a
    // double, such as "1e999", comes back as an error and is refused.
    std::string_view body = s[0] == '+' ? s.substr(1) : s;
    double v = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<ProcSample> parsePsLine(std::string_view line)
{
    std::string_view rest = line;
    std::string_view fields[4];
    // Each field starts after any run of spaces and must be followed by a space, so a line with
    // only four numbers and no command fails here. The space before the command stays in rest, and
    // trimHorizontal() removes it.
    for (auto& f : fields) {
        auto start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(start);
        auto space = rest.find(' ');
        if (space == std::string_view::npos)
            return std::nullopt;
        f = rest.substr(0, space);
        rest.remove_prefix(space);
    }
    std::string_view path = trimHorizontal(rest);
    auto pid = integer<std::int32_t>(fields[0]);
    // A minus sign on the uid is refused outright, so even "-0" is not read as user 0.
    auto uid = fields[1].starts_with('-') ? std::nullopt : integer<std::uint32_t>(fields[1]);
    auto cpu = decimal(fields[2]);
    auto rss = decimal(fields[3]);
    if (!pid || !uid || !cpu || !rss || path.empty())
        return std::nullopt;
    ProcSample s;
    s.pid = *pid;
    s.uid = *uid;
    // Bounded like the machine's figures: a share is never below nothing, and resident memory
    // beyond what a machine can have (4 PiB) is unknown.
    s.cpu = std::max(*cpu, 0.0);
    // 4 * 1024^4 KiB is 4 PiB; a value above that, or a negative one, is stored as 0.
    s.rssKB = *rss >= 0 && *rss <= 4.0 * 1024 * 1024 * 1024 * 1024 ? *rss : 0;
    s.path = std::string(path);
    return s;
}

std::vector<ProcSample> parsePsOutput(std::string_view bytes)
{
    const std::string text = validUtf8(bytes);
    std::vector<ProcSample> out;
    std::string_view rest = text;
    while (!rest.empty()) {
        auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        // The last line needs no newline after it, and a final newline simply ends the loop with
        // rest empty.
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        if (line.empty())
            continue;
        // Lines that do not parse are dropped without any error.
        if (auto s = parsePsLine(line))
            out.push_back(std::move(*s));
    }
    return out;
}

} // namespace tarvolo
