/*
 * Turns raw figures into the short texts every view shares. Each input is tamed first, so NaN
 * becomes 0 and anything beyond ±1e15 is clamped, and is then written through printf-style
 * formatting or integer conversion.
 */
#include "diagnosis/wording.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace tarvolo {

namespace {

constexpr double kLimit = 1e15; // well inside long long, and still exact in a double

double tame(double x)
{
    if (std::isnan(x))
        return 0;
    return std::clamp(x, -kLimit, kLimit);
}

} // namespace

std::string format1(const char* pattern, double v)
{
    char buf[128];
    int n = std::snprintf(buf, sizeof buf, pattern, v);
    if (n < 0)
        return {};
    if (static_cast<std::size_t>(n) < sizeof buf)
        return std::string(buf, static_cast<std::size_t>(n));
    // The first call only measured: n excludes the terminator, so the string gets one extra byte
    // for snprintf's null, which resize then drops.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), pattern, v);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string roundedText(double x) { return std::to_string(static_cast<long long>(std::round(tame(x)))); }

int truncated(double x)
{
    double t = std::trunc(tame(x));
    return static_cast<int>(std::clamp(t, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

std::string coreText(double x)
{
    x = tame(x);
    // From 95 up a share is written in cores: 250 gives "2.5 cores", while 94.6 gives "95% of a
    // core".
    if (x >= 95)
        return format1("%.1f cores", x / 100);
    return roundedText(x) + "% of a core";
}

std::string pct(double x) { return roundedText(tame(x) * 100) + "%"; }

std::string dur(double s)
{
    s = tame(s);
    if (s >= 3600)
        return format1("%.1f h", s / 3600);
    return std::to_string(static_cast<long long>(std::trunc(s / 60))) + " min";
}

} // namespace tarvolo
