/*
 * Samples /proc/stat and turns successive tick counters into per-processor busy fractions. The
 * constructors fix a report order and a rank table that inverts it. current() reads one snapshot
 * into that order, drops processors that are missing and appends new ones. sample() compares the
 * snapshot with the previous one by processor number and then swaps the buffers, so each call
 * measures from the last successful read.
 */
#include "platform/cpu_reader.h"

#include "platform/clusters.h"
#include "platform/text_file.h"

#include <algorithm>

namespace tarvolo {

CPUReader::CPUReader(SystemRoot root) : CPUReader(root, readClusters(root).order()) {}

CPUReader::CPUReader(SystemRoot root, std::vector<int> order)
    : root_(std::move(root)), path_(root_.proc("stat")), order_(std::move(order))
{
    // rank_ spans 0 up to the largest number in order_: order {4,5,0,1} gives rank_
    // {2,3,-1,-1,0,1}.
    int top = order_.empty() ? -1 : *std::max_element(order_.begin(), order_.end());
    rank_.assign(static_cast<std::size_t>(top + 1), -1);
    for (std::size_t i = 0; i < order_.size(); ++i)
        rank_[static_cast<std::size_t>(order_[i])] = static_cast<int>(i);
}

bool CPUReader::current(std::vector<Ticks>& out, std::vector<int>& ids)
{
    // Failure returns before out or ids are touched, so sample() keeps its previous snapshot.
    if (!readTextInto(path_, text_) || !parseProcStat(text_, lines_))
        return false;
    out.assign(order_.size(), Ticks{});
    ids.assign(order_.begin(), order_.end());
    seen_.assign(order_.size(), 0);
    bool extra = false;
    for (const auto& l : lines_) {
        auto cpu = static_cast<std::size_t>(l.cpu);
        // Numbers beyond rank_, or not in order_, get no slot and are left for the late pass.
        int pos = cpu < rank_.size() ? rank_[cpu] : -1;
        if (pos < 0) {
            extra = true;
            continue;
        }
        out[static_cast<std::size_t>(pos)] = l.ticks;
        seen_[static_cast<std::size_t>(pos)] = 1;
    }
    if (std::find(seen_.begin(), seen_.end(), 0) != seen_.end()) {
        // Some processors went offline: drop their slots, keeping the order of the rest.
        std::size_t w = 0;
        // w never exceeds i, so each slot is read before anything is written to it.
        for (std::size_t i = 0; i < out.size(); ++i)
            if (seen_[i]) {
                ids[w] = ids[i];
                out[w++] = out[i];
            }
        out.resize(w);
        ids.resize(w);
    }
    if (extra) {
        // Processors that came online after construction go last, ascending.
        std::vector<CpuTicks> late;
        for (const auto& l : lines_) {
            auto cpu = static_cast<std::size_t>(l.cpu);
            if (cpu >= rank_.size() || rank_[cpu] < 0)
                late.push_back(l);
        }
        std::sort(late.begin(), late.end(), [](auto& a, auto& b) { return a.cpu < b.cpu; });
        for (const auto& l : late) {
            out.push_back(l.ticks);
            ids.push_back(l.cpu);
        }
    }
    return true;
}

int CPUReader::previousPosition(std::size_t i) const
{
    // The fast path is the same processor at the same index; otherwise a linear search by number
    // runs.
    if (i < prevIds_.size() && prevIds_[i] == curIds_[i])
        return static_cast<int>(i);
    auto at = std::find(prevIds_.begin(), prevIds_.end(), curIds_[i]);
    return at == prevIds_.end() ? -1 : static_cast<int>(at - prevIds_.begin());
}

std::vector<double> CPUReader::sample()
{
    if (!current(cur_, curIds_))
        return {};
    std::vector<double> result(cur_.size(), 0.0);
    // Differing counts, including the first call when prev_ is empty, leave every fraction at 0.
    if (cur_.size() == prev_.size()) {
        for (std::size_t i = 0; i < cur_.size(); ++i) {
            int j = previousPosition(i);
            if (j < 0)
                continue; // came online since the last sample: nothing to measure against
            const Ticks& was = prev_[static_cast<std::size_t>(j)];
            const Ticks& now = cur_[i];
            // A count that went backwards (wrapped or reset) says nothing about this interval:
            // it is the new baseline, 0 now, never 100 %.
            if (now.user < was.user || now.system < was.system || now.idle < was.idle || now.nice < was.nice)
                continue;
            // Each field's change fits 64 bits; their sum need not.
            using Wide = unsigned __int128;
            // If user+system+nice grew by 30 and idle by 70, the fraction is 30 / 100 = 0.3. A
            // zero total leaves 0.
            const Wide db = Wide(now.user - was.user) + Wide(now.system - was.system) + Wide(now.nice - was.nice);
            const Wide dt = db + Wide(now.idle - was.idle);
            if (dt != 0)
                result[i] = std::min(1.0, static_cast<double>(db) / static_cast<double>(dt));
        }
    }
    // Swapping keeps both buffers' capacity; cur_ now holds the older snapshot and is overwritten
    // on the next call.
    prev_.swap(cur_);
    prevIds_.swap(curIds_);
    return result;
}

} // namespace tarvolo
