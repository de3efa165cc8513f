#include "platform/cpu_reader.h"

#include "platform/clusters.h"
#include "platform/text_file.h"

#include <algorithm>

namespace tarvolo {

CPUReader::CPUReader(SystemRoot root) : CPUReader(root, readClusters(root).order()) {}

CPUReader::CPUReader(SystemRoot root, std::vector<int> order)
    : root_(std::move(root)), path_(root_.proc("stat")), order_(std::move(order))
{
    int top = order_.empty() ? -1 : *std::max_element(order_.begin(), order_.end());
    rank_.assign(static_cast<std::size_t>(top + 1), -1);
    for (std::size_t i = 0; i < order_.size(); ++i)
        rank_[static_cast<std::size_t>(order_[i])] = static_cast<int>(i);
}

bool CPUReader::current(std::vector<Ticks>& out)
{
    if (!readTextInto(path_, text_) || !parseProcStat(text_, lines_))
        return false;
    out.assign(order_.size(), Ticks{});
    seen_.assign(order_.size(), 0);
    bool extra = false;
    for (const auto& l : lines_) {
        auto cpu = static_cast<std::size_t>(l.cpu);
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
        for (std::size_t i = 0; i < out.size(); ++i)
            if (seen_[i])
                out[w++] = out[i];
        out.resize(w);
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
        for (const auto& l : late)
            out.push_back(l.ticks);
    }
    return true;
}

std::vector<double> CPUReader::sample()
{
    if (!current(cur_))
        return {};
    std::vector<double> result(cur_.size(), 0.0);
    if (cur_.size() == prev_.size()) {
        for (std::size_t i = 0; i < cur_.size(); ++i) {
            // Unsigned differences wrap instead of failing when a counter goes backwards.
            std::uint64_t dt = cur_[i].total() - prev_[i].total();
            std::uint64_t db = cur_[i].busy() - prev_[i].busy();
            if (dt != 0)
                result[i] = std::min(1.0, static_cast<double>(db) / static_cast<double>(dt));
        }
    }
    prev_.swap(cur_);
    return result;
}

} // namespace tarvolo
