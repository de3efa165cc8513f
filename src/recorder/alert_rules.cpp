#include "recorder/alert_rules.h"

#include "engine/level.h"

#include <algorithm>

namespace tarvolo {

bool AlertRules::heavy(double load) const { return levelOf(load) >= Level::heavy; }

bool AlertRules::runaway(const AlertMoment& m, double cpu) const
{
    return cpu > limits_.coreShare && !heavy(m.load);
}

bool AlertRules::pending(const AlertMoment& m) const
{
    if (heavy(m.load))
        return true;
    return std::any_of(m.groups.begin(), m.groups.end(), [&](const AlertGroup& g) { return runaway(m, g.cpu); });
}

bool AlertRules::follow(Stretch& s, const AlertMoment& m, bool holds, bool clear, double needed)
{
    // The figures stand for the whole span before the moment, so that is when a stretch began.
    const double t = m.t, from = m.t - m.span;
    if (clear) {
        if (!s.clearSince)
            s.clearSince = from;
        if (t - *s.clearSince >= AlertLimits::clearFor)
            s.armed = true;
    } else {
        s.clearSince.reset();
    }
    if (!holds || m.quiet) {
        s.since.reset();
        return false;
    }
    if (!s.since)
        s.since = from;
    return s.armed && t - *s.since >= needed;
}

bool AlertRules::budgetLeft(double t)
{
    while (!sent_.empty() && t - sent_.front() >= 3600)
        sent_.pop_front();
    return static_cast<int>(sent_.size()) < AlertLimits::perHour;
}

std::optional<Alert> AlertRules::observe(const AlertMoment& m, const std::set<std::string>& muted)
{
    std::optional<Alert> out;
    // Below moderate counts as clear; moderate itself neither holds nor clears.
    const bool machineDue =
        follow(machine_, m, heavy(m.load), levelOf(m.load) < Level::moderate, limits_.heavyFor);
    if (machineDue && budgetLeft(m.t)) {
        machine_.armed = false;
        out = Alert{AlertKind::heavyLoad, {}};
    }

    // Groups that are gone count as clear.
    const double clearShare = std::min(AlertLimits::clearShare, limits_.coreShare);
    std::map<std::string, double> now;
    for (const AlertGroup& g : m.groups)
        now[g.key] = std::max(now[g.key], g.cpu);
    for (auto& [key, s] : groups_)
        if (!now.count(key))
            follow(s, m, false, true, limits_.coreFor);
    const AlertGroup* due = nullptr;
    for (const AlertGroup& g : m.groups) {
        if (now[g.key] != g.cpu)
            continue; // a second group of the same key: the busier one counts
        Stretch& s = groups_[g.key];
        if (!follow(s, m, runaway(m, g.cpu), g.cpu < clearShare, limits_.coreFor))
            continue;
        if (muted.count(g.key))
            continue;
        if (auto last = lastWarned_.find(g.key);
            last != lastWarned_.end() && m.t - last->second < AlertLimits::groupAgain)
            continue;
        if (!due || g.cpu > due->cpu)
            due = &g;
    }
    // One notification a moment: the busiest due group; the others stay due for the next moments.
    if (!out && due && budgetLeft(m.t)) {
        groups_[due->key].armed = false;
        lastWarned_[due->key] = m.t;
        out = Alert{AlertKind::busyCore, due->key};
    }
    if (out)
        sent_.push_back(m.t);

    // Forget groups that have been clear and armed for a while, so the map stays small.
    for (auto it = groups_.begin(); it != groups_.end();) {
        const Stretch& s = it->second;
        if (s.armed && !s.since && !now.count(it->first))
            it = groups_.erase(it);
        else
            ++it;
    }
    for (auto it = lastWarned_.begin(); it != lastWarned_.end();) {
        if (m.t - it->second >= AlertLimits::groupAgain)
            it = lastWarned_.erase(it);
        else
            ++it;
    }
    return out;
}

} // namespace tarvolo
