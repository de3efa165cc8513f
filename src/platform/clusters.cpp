/*
 * Finds the online processors and splits them into efficiency and performance clusters.
 * readClusters takes the online list and gets the efficiency cores from cpu_atom when that file
 * exists, otherwise from per-processor capacities. It keeps the split only when both sides are
 * non-empty. The lists stay ascending throughout, as set_intersection and set_difference require.
 */
#include "platform/clusters.h"

#include "platform/cpu_list.h"
#include "platform/proc_stat.h"
#include "platform/text_file.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace tarvolo {

std::vector<int> CoreClusters::order() const
{
    std::vector<int> o = efficiency;
    o.insert(o.end(), performance.begin(), performance.end());
    return o;
}

std::vector<int> onlineProcessors(const SystemRoot& root)
{
    // A list that fails to parse, or is empty, falls through to /proc/stat.
    if (auto text = readText(root.sys("devices/system/cpu/online"), 64 * 1024)) {
        if (auto cpus = parseCpuList(*text); cpus && !cpus->empty())
            return *cpus;
    }
    std::vector<int> cpus;
    if (auto text = readText(root.proc("stat"))) {
        if (auto lines = parseProcStat(*text)) {
            for (const auto& l : *lines)
                cpus.push_back(l.cpu);
            // The numbers are sorted so they come out ascending, like the sysfs list.
            std::sort(cpus.begin(), cpus.end());
        }
    }
    return cpus;
}

namespace {

std::vector<int> intersect(const std::vector<int>& a, const std::vector<int>& b)
{
    std::vector<int> out;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

std::vector<int> minus(const std::vector<int>& a, const std::vector<int>& b)
{
    std::vector<int> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// Efficiency cores by capacity; nullopt when any capacity is unreadable or all are equal.
std::optional<std::vector<int>> byCapacity(const SystemRoot& root, const std::vector<int>& online)
{
    std::vector<std::pair<int, long>> caps;
    for (int cpu : online) {
        auto line = readLine(root.sys("devices/system/cpu/cpu" + std::to_string(cpu) + "/cpu_capacity"));
        if (!line)
            return std::nullopt;
        long v = 0;
        auto [p, ec] = std::from_chars(line->data(), line->data() + line->size(), v);
        if (ec != std::errc() || p != line->data() + line->size() || v <= 0)
            return std::nullopt;
        caps.emplace_back(cpu, v);
    }
    // Any capacity below the largest marks an efficiency core: capacities 1024, 1024, 512, 512
    // make the last two efficiency cores.
    long top = 0;
    for (auto& c : caps)
        top = std::max(top, c.second);
    std::vector<int> eff;
    for (auto& c : caps)
        if (c.second < top)
            eff.push_back(c.first);
    if (eff.empty())
        return std::nullopt;
    return eff;
}

} // namespace

CoreClusters readClusters(const SystemRoot& root)
{
    CoreClusters c;
    std::vector<int> online = onlineProcessors(root);
    std::vector<int> eff;
    if (auto text = readText(root.sys("devices/cpu_atom/cpus"), 64 * 1024)) {
        if (auto atom = parseCpuList(*text))
            eff = intersect(*atom, online);
    } else if (auto caps = byCapacity(root, online)) {
        eff = *caps;
    }
    std::vector<int> perf = minus(online, eff);
    // If either side comes out empty, for example when cpu_atom lists every online processor, all
    // processors go to performance.
    if (eff.empty() || perf.empty()) {
        c.performance = online;
        return c;
    }
    c.efficiency = std::move(eff);
    c.performance = std::move(perf);
    return c;
}

} // namespace tarvolo
