/*
 * Drives one measuring loop: sample() reads per-processor busy fractions and stamps the clock, and
 * tick() folds a successful read into histories, statistics and time per level. snapshot() and
 * publish() then swap in a fresh process view, the first touching no state so it can run
 * elsewhere. Construction rejects a missing probe set, process source or clock before any member
 * is used. The verdict methods hand the state and current time to the diagnosis functions, and
 * reading() copies everything into plain data.
 */
#include "engine/engine.h"

#include "diagnosis/headline.h"
#include "diagnosis/insight.h"
#include "diagnosis/process_verdicts.h"
#include "diagnosis/relief.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tarvolo {

namespace {
// Runs in the member initialiser, so a missing dependency throws before the constructor body
// dereferences probes.
Engine::Deps checked(Engine::Deps d)
{
    const std::pair<bool, const char*> needed[] = {
        {bool(d.probes), "probes"}, {bool(d.procs), "procs"}, {bool(d.clock), "clock"}};
    for (const auto& [present, name] : needed)
        if (!present)
            throw std::invalid_argument(std::string("Engine needs ") + name);
    return d;
}
} // namespace

Engine::Engine(Deps deps) : d_(checked(std::move(deps)))
{
    s_.pCount = d_.probes->perfCores();
    s_.eCount = d_.probes->effCores();
    s_.thermal = d_.probes->thermal();
}

int Engine::start()
{
    // The count comes from this first read, so 0 means the counters could not be read and begin()
    // reports failure.
    s_.processors = static_cast<int>(sample().size());
    return s_.processors;
}

std::vector<double> Engine::sample()
{
    auto cores = d_.probes->sample();
    if (!cores.empty()) // a failed read leaves the sampler's previous counters as they were
        lastSample_ = d_.clock->now();
    return cores;
}

bool Engine::tick()
{
    // Saved before sampling so the span since the previous read can be measured; before the first
    // read it is NaN, the span is NaN, and no level time is added.
    const Time previous = lastSample_;
    auto cores = sample();
    if (cores.empty())
        return false;
    s_.cores = std::move(cores);
    double t = s_.mean({0, static_cast<int>(s_.cores.size())});
    push(s_.total, t);
    push(s_.pHist, s_.mean(s_.pRange()));
    push(s_.eHist, s_.mean(s_.eRange()));
    if (s_.peak <= t)
        s_.peak = t;
    if (t < s_.low)
        s_.low = t;
    s_.sum += t;
    s_.samples += 1;
    // The sample spans the time since the previous one, and that is the time spent at its level.
    const double spanned = lastSample_ - previous;
    // Example: reads at 10 s and 12 s with a load of 0.4 add 2 s to the moderate slot.
    if (spanned > 0 && std::isfinite(spanned))
        s_.levelSeconds[static_cast<std::size_t>(raw(levelOf(t)))] += spanned;
    readFigures();
    s_.tick += 1;
    return true;
}

void Engine::readFigures()
{
    s_.mem = d_.probes->memory();
    s_.load = d_.probes->loadAvg();
    s_.thermal = d_.probes->thermal();
    s_.pressure = d_.probes->pressure();
}

void Engine::resetStats()
{
    s_.peak = 0;
    s_.low = 1.0;
    s_.sum = 0;
    s_.samples = 0;
    s_.levelSeconds = {};
}

Engine::Snapshot Engine::snapshot() const
{
    Snapshot snap;
    snap.groups = AppGroup::build(d_.procs->snapshot(), d_.uid, d_.identify, d_.self);
    snap.swap = d_.probes->swapUsed();
    return snap;
}

void Engine::publish(Snapshot snapshot)
{
    // hotSince is recomputed from the new groups before they replace the old ones.
    s_.hotSince = nextHotSince(s_.hotSince, snapshot.groups, d_.clock->now());
    s_.groups = std::move(snapshot.groups);
    s_.procsSeen = true;
    s_.swap = snapshot.swap;
}

bool Engine::begin()
{
    d_.procs->prime(); // the snapshot's CPU shares then cover the same interval
    return start() > 0;
}

void Engine::end()
{
    // Without a tick the figures would stay stale, so they are read directly; the process snapshot
    // is published either way.
    if (!tick())
        readFigures();
    publish(snapshot());
}

std::vector<Finding> Engine::findings() const { return tarvolo::findings(s_, d_.clock->now()); }
std::string Engine::headline() const { return tarvolo::headline(s_); }
Health Engine::health() const { return tarvolo::health(s_); }
std::string Engine::insight() const { return tarvolo::insight(s_); }
std::vector<std::pair<Kind, double>> Engine::byKind() const { return tarvolo::byKind(s_); }
double Engine::busyFor(const AppGroup& group) const { return tarvolo::busyFor(s_, group, d_.clock->now()); }
std::vector<AppGroup> Engine::stuckServices() const { return tarvolo::stuckServices(s_, d_.clock->now()); }

std::vector<ReliefItem> Engine::reliefCandidates(const std::vector<RunningApp>& apps) const
{
    return Relief::candidates(s_.groups, apps);
}

Reading Engine::reading() const
{
    Reading r;
    r.eCount = s_.eCount;
    r.pCount = s_.pCount;
    r.cores = s_.cores;
    r.load = s_.cores.empty() ? 0.0 : s_.now();
    r.mem = s_.mem;
    r.swap = s_.swap;
    r.loadAvg = s_.load;
    r.thermal = s_.thermal;
    r.pressure = s_.pressure;
    // Stuck services are computed once, then each group is marked by matching its key against that
    // list.
    const auto stuck = stuckServices();
    for (const AppGroup& g : s_.groups) {
        bool isStuck = std::any_of(stuck.begin(), stuck.end(), [&](const AppGroup& x) { return x.key == g.key; });
        const Known info = g.info();
        r.groups.push_back({g.key, info.title, info.why, info.kind, g.pids.size(), g.cpu, g.memKB,
                            s_.hotSince.count(g.key) > 0, isStuck, info.fix});
    }
    r.headline = headline();
    r.findings = findings();
    r.health = health();
    r.insight = insight();
    return r;
}

} // namespace tarvolo
