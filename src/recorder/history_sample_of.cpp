/*
 * Copies one reading into a history sample: the machine's figures and verdicts as they are, the
 * cores folded into two means, and only the groups whose CPU reaches historyGroupFloor.
 */
#include "recorder/history_sample_of.h"

#include "engine/level.h"
#include "processes/kind.h"

namespace tarvolo {

HistorySample historySampleOf(const Reading& r, double wall, double span)
{
    HistorySample s;
    s.wall = wall;
    s.span = span;
    s.load = r.load;
    s.level = raw(levelOf(r.load));
    double pSum = 0, eSum = 0;
    const int n = static_cast<int>(r.cores.size());
    // The first eCount cores are efficiency cores: with 8 cores and eCount 4, cores 0 to 3 make
    // eMean and 4 to 7 make pMean; a cluster with no cores leaves its mean unset.
    const int e = std::min(n, r.eCount);
    for (int i = 0; i < n; ++i)
        (i < e ? eSum : pSum) += r.cores[static_cast<std::size_t>(i)];
    if (n > e)
        s.pMean = pSum / (n - e);
    if (e > 0)
        s.eMean = eSum / e;
    s.memUsed = r.mem.first;
    s.memTotal = r.mem.second;
    s.swap = r.swap;
    s.loadAvg = r.loadAvg;
    s.psiCpu = r.pressure.cpu;
    s.psiMemory = r.pressure.memory;
    s.psiIo = r.pressure.io;
    s.thermal = std::string(thermalName(r.thermal));
    s.headline = r.headline;
    for (const Finding& f : r.findings)
        s.findings.push_back({f.icon, std::string(colorName(f.color)), f.text});
    for (const GroupReading& g : r.groups) {
        // Written as a negation so that a NaN cpu, which fails every comparison, is left out as
        // well.
        if (!(g.cpu >= historyGroupFloor))
            continue;
        s.groups.push_back({g.key, g.title, g.why, std::string(raw(g.kind)), static_cast<int>(g.processes), g.cpu,
                            g.memKB, g.busy, g.stuck});
    }
    return s;
}

} // namespace tarvolo
