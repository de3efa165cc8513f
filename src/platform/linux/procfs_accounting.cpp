// The CPU side of ProcfsSource: what each listed process used since the previous pass,
// including children it waited for, and what its app scope or service counted meanwhile.
#include "platform/cgroup_cpu.h"
#include "platform/linux/procfs_source.h"
#include "platform/meminfo.h"
#include "platform/text_file.h"
#include "platform/ticks.h"

#include <algorithm>

namespace tarvolo {

namespace {

// Deep enough for any real process tree; a captured tree may hold a loop.
constexpr int maxDepth = 64;

// A count that went backwards (a new process behind the pid, a wrap) is the new baseline.
std::uint64_t minus(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

// What a row shows is bounded like the machine's figures: no share above every processor
// busy, no resident memory beyond the memory a machine can have.
double boundedShare(double percent, int processors) { return std::clamp(percent, 0.0, 100.0 * processors); }
double boundedKB(double kb) { return kb * 1024 <= kMaxMemoryBytes ? kb : 0; }

} // namespace

ProcfsSource::Entry* ProcfsSource::running(std::int32_t pid)
{
    auto it = entries_.find(pid);
    // A process first read in this pass (a reused pid) cannot have waited for anything we saw.
    return it != entries_.end() && it->second.seen == pass_ && it->second.known ? &it->second : nullptr;
}

const ProcfsSource::Gone* ProcfsSource::gone(std::int32_t pid) const
{
    auto it = std::lower_bound(gone_.begin(), gone_.end(), pid, [](const Gone& g, std::int32_t p) { return g.pid < p; });
    return it != gone_.end() && it->pid == pid ? &*it : nullptr;
}

// A child that ended since the previous pass was waited for by its parent, whose cutime+cstime
// then grew by the child's whole total. What the child's rows showed up to its last pass (and
// whatever it used before we first looked) must not count again.
void ProcfsSource::deductGone(const Gone& g)
{
    std::int32_t pid = g.ppid;
    bool orphan = false;
    Entry* reaper = nullptr;
    for (int depth = 0; depth < maxDepth && pid > 0 && !reaper; ++depth) {
        if ((reaper = running(pid)))
            break;
        const Gone* up = gone(pid);
        if (!up)
            return; // its parent is unknown to us: nothing to take off
        orphan = true;
        pid = up->ppid;
    }
    if (!reaper)
        return;
    if (!orphan) {
        reaper->deduct = saturatingSum(reaper->deduct, g.total);
        return;
    }
    // Its parent ended first, so an ancestor still running (the nearest subreaper, else init)
    // waited for it. procfs does not say which: take it off each, counting too little rather
    // than twice.
    for (int depth = 0; reaper && depth < maxDepth; ++depth) {
        reaper->deduct = saturatingSum(reaper->deduct, g.total);
        reaper = reaper->ppid > 0 && reaper->ppid != g.pid ? running(reaper->ppid) : nullptr;
    }
}

void ProcfsSource::measure(std::vector<ProcSample>* rows)
{
    const double hz = o_.ticksPerSecond;
    const double dt = wall_ - prevWall_;
    std::sort(gone_.begin(), gone_.end(), [](const Gone& a, const Gone& b) { return a.pid < b.pid; });
    for (const Gone& g : gone_)
        deductGone(g);
    for (Entry* e : order_) {
        double used = 0; // clock ticks since the previous pass (two counts: their sum may pass 2^64)
        if (e->known) {
            used = static_cast<double>(minus(e->self, e->prevSelf)) +
                   static_cast<double>(minus(minus(e->kids, e->prevKids), e->deduct));
        } else if (static_cast<double>(e->start) / hz + 1 / hz >= prevBoot_) {
            // Started since the previous pass, so all of its time was spent in this window.
            used = static_cast<double>(e->self) + static_cast<double>(minus(e->kids, e->deduct));
        }
        // Otherwise it was alive but unread last time: nothing to measure against yet.
        e->cpu = dt > 0 ? boundedShare(used / hz / dt * 100, o_.processors) : 0;
    }
    measureCgroups(dt);

    if (rows) {
        rows->resize(order_.size());
        for (std::size_t i = 0; i < order_.size(); ++i) {
            const Entry& e = *order_[i];
            ProcSample& s = (*rows)[i];
            s.pid = e.facts->pid;
            s.uid = e.uid;
            s.cpu = e.cpu;
            s.rssKB = boundedKB(static_cast<double>(e.rss) * o_.pageKB);
            s.path = e.path;
            s.start = e.start;
            s.startExact = true;
            s.seen = seenTicks_;
            s.facts = e.facts;
            s.scope = {};
            if (e.cgroup && e.cgroup->second.cpu >= 0)
                s.scope = {e.cgroup->second.id, e.cgroup->second.procs, e.cgroup->second.cpu};
        }
    }
    prevWall_ = wall_;
    prevBoot_ = boot_;
}

void ProcfsSource::measureCgroups(double dt)
{
    for (Entry* e : order_) {
        if (!e->cgroup)
            continue;
        Cgroup& c = e->cgroup->second;
        if (c.listedIn != pass_) {
            c.listedIn = pass_;
            c.procs = 0;
            c.cpu = -1;
            path_.assign(cgroupDir_).append(std::string_view(e->cgroup->first).substr(1)).append("/cpu.stat");
            auto usage = readTextInto(path_, text_, 4096) ? cgroup_cpu::parseUsage(text_) : std::nullopt;
            // A cgroup that vanished, or one made anew under the same path, starts afresh.
            if (usage && c.readIn == pass_ - 1 && *usage >= c.usage && dt > 0)
                c.cpu = boundedShare(static_cast<double>(*usage - c.usage) / 1e6 / dt * 100, o_.processors);
            c.usage = usage.value_or(0);
            c.readIn = usage ? pass_ : 0;
        }
        ++c.procs;
    }
    std::erase_if(cgroups_, [&](const auto& kv) { return kv.second.listedIn != pass_; });
}

} // namespace tarvolo
