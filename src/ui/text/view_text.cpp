/*
 * Turns measured numbers into the window's texts, colours and proportions: percentages, the
 * thermal badge, the header line, memory, load and pressure readings, level shares and widths, and
 * session statistics. Every function is free and keeps no state. Only the thermal and header texts
 * consult PlatformProfile::current(). percentText is built on percentOf, so the printed and spoken
 * percentages agree. levelShares and levelWidths both filter seconds through counted, so they
 * ignore the same bad entries.
 */
#include "ui/text/view_text.h"

#include "processes/cluster_wording.h"
#include "processes/platform_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tarvolo::ViewText {

namespace {
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

// Writes into a 128-byte buffer, so longer output is cut short. All three doubles are always
// passed, and a format with fewer specifiers ignores the rest.
std::string format(const char* fmt, double a, double b = 0, double c = 0)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}
} // namespace

double percentOf(double fraction)
{
    // A non-finite product becomes 0. The clamp to ±1e9 keeps the llround result inside long long.
    // llround rounds halves away from zero, so 0.125 gives 12.5, which becomes 13.
    double v = fraction * 100;
    if (!std::isfinite(v))
        v = 0;
    return static_cast<double>(std::llround(std::clamp(v, -1e9, 1e9)));
}

std::string percentText(double fraction)
{
    return std::to_string(static_cast<long long>(percentOf(fraction))) + "%";
}

std::string percentText(const std::optional<double>& fraction)
{
    // An unmeasured value shows the dash and not "0%".
    return fraction ? percentText(*fraction) : std::string(unmeasured);
}

std::string thermalText(Thermal t)
{
    switch (t) {
    case Thermal::nominal: return "Thermals: Normal";
    case Thermal::fair: return "Thermals: Warm";
    case Thermal::serious: return "Thermals: Hot \u2014 throttling likely";
    case Thermal::critical: return "Thermals: Critical";
    // Unknown leaves the switch, so it alone reaches the platform check below.
    case Thermal::unknown: break;
    }
    // A question mark says nothing to a listener, nor much to a reader: on Linux the badge says
    // what it means.
    if (PlatformProfile::current().platform() == Platform::desktopLinux)
        return "No temperature sensors";
    return "Thermals: ?";
}

std::string thermalTip(Thermal t)
{
    // The tooltip is non-empty only for an unknown state on desktop Linux, which is the case where
    // the badge reads "No temperature sensors".
    const bool known = t == Thermal::nominal || t == Thermal::fair || t == Thermal::serious || t == Thermal::critical;
    if (known || PlatformProfile::current().platform() != Platform::desktopLinux)
        return {};
    return "This computer reports no temperature Tarvolo can read (no thermal zone or hwmon sensor), so it "
           "cannot tell whether the processor is slowing down to cool off.";
}

NamedColor thermalColor(Thermal t)
{
    switch (t) {
    case Thermal::nominal: return NamedColor::green;
    case Thermal::fair: return NamedColor::yellow;
    case Thermal::serious: return NamedColor::orange;
    case Thermal::critical: return NamedColor::red;
    case Thermal::unknown: break;
    }
    return NamedColor::gray;
}

std::string headerLine(const MachineInfo& m, int pCount, int eCount)
{
    // This is the same fallback as maxUsage: with no positive cluster count, all processors count
    // as performance cores.
    if (pCount <= 0 && eCount <= 0)
        pCount = std::max(0, m.processors);
    // Whole GiB rounded down, so 15.9 GiB reads "15 GB". Zero, negative or non-finite sizes read
    // 0.
    double gb = m.memBytes > 0 && std::isfinite(m.memBytes) ? std::floor(m.memBytes / kGiB) : 0;
    std::string line = m.chip + " \u00b7 " +
                       fillIn(clusterWording(ClusterWording::coreCount, eCount), std::to_string(pCount),
                              std::to_string(eCount)) +
                       " \u00b7 " + std::to_string(static_cast<long long>(gb)) + " GB";
    // Many Linux machines (VMs, self-built PCs) name no model: the line ends at the memory then.
    if (m.model != "?" || PlatformProfile::current().platform() != Platform::desktopLinux)
        line += " \u00b7 " + m.model;
    return line;
}

std::string memoryText(std::pair<double, double> mem)
{
    // Used memory gets one decimal and installed memory none, for example "11.3 / 16 GB".
    return format("%.1f / %.0f GB", mem.first / kGiB, mem.second / kGiB);
}

double memoryRatio(std::pair<double, double> mem)
{
    // 0/0 is NaN and returns 0. Used memory over a zero installed size is +inf, which the clamp
    // turns into 1, so it reads as full. A negative ratio becomes 0.
    double r = mem.first / mem.second;
    if (std::isnan(r))
        return 0; // 0 of 0
    return std::clamp(r, 0.0, 1.0);
}

NamedColor memoryTint(std::pair<double, double> mem)
{
    // 0/0 gives NaN, which fails the comparison and stays blue. Used memory over zero installed
    // gives +inf, which is red.
    double r = mem.first / mem.second;
    return r > 0.85 ? NamedColor::red : NamedColor::blue;
}

std::string loadText(const std::array<double, 3>& load)
{
    return format("%.2f / %.2f / %.2f", load[0], load[1], load[2]);
}

std::string pressureText(const Pressure& p)
{
    // A pressure the kernel does not report prints "?" in its place.
    auto one = [](const std::optional<double>& v) { return v ? format("%.1f%%", *v) : std::string("?"); };
    return one(p.cpu) + " / " + one(p.memory) + " / " + one(p.io);
}

std::string coreCountSentence(int cores)
{
    return "Load average = how many threads want CPU time. Below " + std::to_string(cores) +
           " (your core count) means there's spare capacity; above it, work is queuing.";
}

namespace {
// Seconds that can be added up: a negative or non-finite count is none.
double counted(double s) { return std::isfinite(s) && s > 0 ? s : 0; }
} // namespace

std::array<int, 5> levelShares(const std::array<double, 5>& seconds)
{
    // Only positive finite entries add to the total.
    double total = 0;
    for (double s : seconds)
        total += counted(s);
    std::array<int, 5> out{};
    // An all-zero, negative or non-finite input gives zero total, as does a sum that overflows to
    // infinity, and all of these return all zeros.
    if (!(total > 0) || !std::isfinite(total))
        return out;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int>(std::floor(counted(seconds[i]) * 100 / total));
    return out;
}

std::array<double, 5> levelWidths(const std::array<double, 5>& seconds, double width, double spacing)
{
    double total = 0;
    int filled = 0;
    for (double s : seconds) {
        total += counted(s);
        filled += counted(s) > 0 ? 1 : 0;
    }
    std::array<double, 5> out{};
    if (!(total > 0) || !std::isfinite(total))
        return out;
    // Spacing goes only between non-empty segments. For width 200, spacing 4 and seconds {10, 30,
    // 0, 0, 0}: filled is 2, room is 196, and the widths are 49 and 147. Room never goes below 0.
    double room = std::max(0.0, width - spacing * std::max(0, filled - 1));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = room * counted(seconds[i]) / total;
    return out;
}

std::optional<SessionStats> sessionStats(double low, double sum, int samples, double peak)
{
    // Fewer than one sample returns nothing, which also keeps the average from dividing by zero.
    if (samples < 1)
        return std::nullopt;
    SessionStats s;
    s.lowest = low;
    s.average = sum / samples;
    s.peak = peak;
    return s;
}

std::string restartWaiting(const std::string& what, bool admin)
{
    // An admin restart adds that it is waiting for authorisation; otherwise only the ellipsis
    // follows.
    return "Restarting " + what + (admin ? "\u2026 waiting for authorisation." : "\u2026");
}

} // namespace tarvolo::ViewText
