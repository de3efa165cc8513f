#include "diagnosis/findings.h"

#include "diagnosis/process_verdicts.h"
#include "diagnosis/wording.h"
#include "processes/platform_profile.h"

#include <algorithm>
#include <cstdio>

namespace tarvolo {

namespace {

constexpr double kSwapMark = 1e9; // bytes, decimal
constexpr double kGiB = 1073741824.0;
constexpr double kHeavy = 0.6; // the heavy and maxed levels start here
// Linux's load average also counts tasks blocked on I/O. When the CPU's own pressure says that
// in the last 10 s tasks waited for it less than this share of the time (percent), a high load
// is not a queue for the CPU.
constexpr double kNobodyWaits = 1.0;

std::string str(std::string_view v) { return std::string(v); }

const AppGroup* firstOfKind(const std::vector<AppGroup>& groups, Kind kind)
{
    for (const AppGroup& g : groups)
        if (g.info().kind == kind)
            return &g;
    return nullptr;
}

std::string biggestMemoryUsers(const std::vector<AppGroup>& groups)
{
    std::vector<const AppGroup*> byMem;
    for (const AppGroup& g : groups)
        byMem.push_back(&g);
    std::stable_sort(byMem.begin(), byMem.end(),
                     [](const AppGroup* a, const AppGroup* b) { return a->memKB > b->memKB; });
    std::string out;
    for (std::size_t i = 0; i < byMem.size() && i < 3; ++i) {
        if (i > 0)
            out += ", ";
        out += byMem[i]->key + " " + format1("%.1f", byMem[i]->memKB / 1048576) + " GB";
    }
    return out;
}

} // namespace

std::vector<Finding> findings(const MonitorState& s, Time now)
{
    std::vector<Finding> out;
    const int n = std::max(1, static_cast<int>(s.cores.size()));
    const double load1 = s.load[0];

    const bool nobodyWaits = s.pressure.cpu && *s.pressure.cpu < kNobodyWaits;
    if (load1 > 1.5 * n && !nobodyWaits) {
        char buf[1024]; // room for any double the patterns can print
        std::snprintf(buf, sizeof buf,
                      "%.0f threads are waiting for CPU on %d cores, %.1f\u00d7 more work than the chip can run at "
                      "once. That's why everything feels slow: apps queue behind each other.",
                      load1, n, load1 / n);
        out.emplace_back("hourglass", NamedColor::red, buf);
    }

    for (const AppGroup& g : stuckServices(s, now)) {
        auto it = s.hotSince.find(g.key);
        const double hot = it == s.hotSince.end() ? 0 : now - it->second;
        out.emplace_back("arrow.triangle.2.circlepath", NamedColor::orange,
                         g.key + " has been using " + coreText(g.cpu) + " for " + dur(hot) +
                             str(wording(Wording::stuckFindingEnd)));
    }

    // The kernel's own work is one group whose key the profile names ("Linux kernel", "kernel_task").
    const std::string kernelKey = str(wording(Wording::kernelGroupKey));
    auto kernel = std::find_if(s.groups.begin(), s.groups.end(), [&](const AppGroup& g) { return g.key == kernelKey; });
    if (kernel != s.groups.end() && kernel->cpu >= 40) {
        std::string cause = s.thermal >= Thermal::serious ? str(wording(Wording::kernelCauseHot))
                            : s.swap > kSwapMark         ? str(wording(Wording::kernelCauseSwap))
                                                         : "it is servicing heavy I/O or cooling the chip";
        out.emplace_back("thermometer.sun", NamedColor::orange,
                         kernelKey + " is at " + coreText(kernel->cpu) + ". That usually means " + cause +
                             ". It is a symptom; fixing the other items calms it.");
    }

    if (s.swap > kSwapMark)
        out.emplace_back("memorychip", NamedColor::yellow,
                         format1("%.1f GB of memory has been pushed to disk (swap). ", s.swap / kGiB) +
                             "Swapping costs CPU and makes everything slower. Biggest memory users: " +
                             biggestMemoryUsers(s.groups) + ".");

    // Only the first security group counts: a quiet one hides a busier one behind it.
    if (const AppGroup* g = firstOfKind(s.groups, Kind::security); g && g->cpu >= 10)
        out.emplace_back("shield.lefthalf.filled", NamedColor::orange,
                         g->key + " is using " + coreText(g->cpu) + str(wording(Wording::securityFindingEnd)));

    if (const AppGroup* g = firstOfKind(s.groups, Kind::thisApp); g && g->cpu >= 10)
        out.emplace_back("gauge.with.needle", NamedColor::teal,
                         "Tarvolo itself is using " + coreText(g->cpu) +
                             ". Set Refresh to 5s to make it lighter. It stops updating whenever the window is hidden.");

    if (out.empty() && !s.total.empty() && s.total.back() >= kHeavy && !s.groups.empty())
        out.emplace_back("flame", NamedColor::red,
                         s.groups.front().key + " is the busiest (" + coreText(s.groups.front().cpu) +
                             "). See below for what it is and how to calm it.");

    // Before the first tick nothing is measured yet, but the processors are known.
    const std::size_t cores = s.cores.empty() ? static_cast<std::size_t>(std::max(0, s.processors)) : s.cores.size();
    if (out.empty())
        out.emplace_back("checkmark.circle", NamedColor::green,
                         "No problems detected. Load is within what your " + std::to_string(cores) +
                             " cores can handle.");
    return out;
}

} // namespace tarvolo
