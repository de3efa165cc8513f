#pragma once
#include "platform/proc_stat.h"
#include "platform/system_root.h"
#include "platform/ticks.h"

#include <string>
#include <vector>

namespace tarvolo {

// Turns the cumulative per-processor tick counters of /proc/stat into the busy fraction of
// every logical processor since the previous sample. Processors come efficiency cluster first,
// each cluster in ascending processor number; that order is fixed at construction. Processors
// that appear later are appended in ascending order. Not thread-safe: one owner thread.
class CPUReader {
public:
    explicit CPUReader(SystemRoot root = {});
    CPUReader(SystemRoot root, std::vector<int> order);

    // One fraction (0..1) per processor. The first sample, and the first after the processor
    // count changed, is all zeros. With the same count, processors are matched by their number,
    // so one going offline while another comes online reads 0 for the newcomer instead of taking
    // over the other's counters. A processor whose busy or idle count went backwards (a reset,
    // a restored virtual machine) reads 0 for that sample, and the next one measures from the
    // new values. An unreadable or truncated /proc/stat gives an empty list and leaves `prev`
    // as it was, so the next sample measures from the last good one.
    std::vector<double> sample();

    const std::vector<Ticks>& prev() const { return prev_; }
    const std::vector<int>& order() const { return order_; }

private:
    bool current(std::vector<Ticks>& out, std::vector<int>& ids);
    // Where processor `id` sat in the previous sample; -1 when it was not there.
    int previousPosition(std::size_t i) const;

    SystemRoot root_;
    std::string path_;
    std::vector<int> order_;
    std::vector<int> rank_; // processor number -> position in order_, -1 when not in it
    std::vector<Ticks> prev_;
    std::vector<int> prevIds_; // processor number of each entry of prev_
    // Reused between samples so a tick allocates nothing once warm.
    std::string text_;
    std::vector<CpuTicks> lines_;
    std::vector<Ticks> cur_;
    std::vector<int> curIds_;
    std::vector<char> seen_;
};

} // namespace tarvolo
