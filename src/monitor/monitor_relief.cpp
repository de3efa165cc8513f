#include "monitor/monitor.h"

#include "diagnosis/wording.h"

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {
constexpr double kHeavy = 0.6;           // the heavy and maxed levels
constexpr double kOutcomeAfter = 10;     // seconds: time for the apps to quit (or ask to save)

std::string plural(int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }
} // namespace

std::vector<Finding> Monitor::findings() const { return engine_.findings(); }
std::string Monitor::headline() const { return engine_.headline(); }
Health Monitor::health() const { return engine_.health(); }
std::string Monitor::insight() const { return engine_.insight(); }

void Monitor::trackHeavy(double load, bool visible, double spanned)
{
    // A stress load is the user's own doing: it never prompts, and its heavy time never counts.
    if (s_.stressMode || !(load >= kHeavy)) {
        s_.heavySince.reset();
        return;
    }
    const Time t = d_.clock->now();
    if (!s_.heavySince)
        s_.heavySince = t - std::max(0.0, std::isfinite(spanned) ? spanned - s_.interval : 0.0);
    if (!s_.autoAsk || s_.showRelief)
        return;
    if (t - *s_.heavySince < heavyAfter || t - s_.lastAsk < askCooldown)
        return;
    s_.lastAsk = t;
    refreshProcs();
    ++reliefRun_;
    s_.reliefResult.reset();
    s_.showRelief = true;
    emit reliefChanged();
    if (!visible)
        d_.windows->requestAttention();
}

void Monitor::openRelief()
{
    refreshProcs();
    ++reliefRun_;
    s_.reliefResult.reset();
    s_.showRelief = true;
    emit reliefChanged();
}

void Monitor::setShowRelief(bool shown)
{
    if (s_.showRelief == shown)
        return;
    s_.showRelief = shown;
    emit reliefChanged();
}

void Monitor::setAutoAsk(bool on)
{
    s_.autoAsk = on;
    d_.settings->set("autoAsk", on ? "true" : "false");
    emit reliefChanged();
}

std::vector<ReliefItem> Monitor::reliefCandidates() const { return engine_.reliefCandidates(d_.apps->list()); }

void Monitor::applyRelief(const std::vector<ReliefItem>& items)
{
    if (d_.readOnly)
        return;
    const double before = s_.now();
    std::vector<ReliefItem> chosen;
    for (const ReliefItem& i : items)
        if (i.selected)
            chosen.push_back(i);

    // Polite quits only: an app may ask to save, and then it simply stays open. The desktop
    // gives no answer to a close request, so every request sent counts.
    int asked = 0;
    std::vector<AppGroup> services;
    for (const ReliefItem& i : chosen) {
        if (i.kind == ReliefItem::Kind::service) {
            if (i.group)
                services.push_back(*i.group);
        } else if (i.app) {
            d_.apps->terminate(*i.app);
            ++asked;
        }
    }
    if (!services.empty())
        restart(services);

    std::string text = "Closing " + plural(asked, "app");
    if (!services.empty())
        text += " and restarting " + plural(static_cast<int>(services.size()), "service");
    s_.reliefResult = text + "\u2026 measuring the result.";
    emit reliefChanged();

    const std::uint64_t run = ++reliefRun_;
    d_.work->after(kOutcomeAfter, this,
                   [this, chosen = std::move(chosen), before, run] { reliefOutcome(chosen, before, run); });
}

void Monitor::reliefOutcome(const std::vector<ReliefItem>& chosen, double before, std::uint64_t run)
{
    // A later closing, or a sheet opened since, has the say now.
    if (run != reliefRun_)
        return;
    std::string names;
    for (const ReliefItem& i : chosen) {
        if (!i.app || i.app->localizedName.empty() || d_.apps->isTerminated(*i.app))
            continue;
        if (!names.empty())
            names += ", ";
        names += i.app->localizedName;
    }
    // Only a load that fell is a success; one that stayed or rose is told as it is.
    const double after = s_.now();
    std::string text = after < before && pct(after) != pct(before)
                           ? "Done. CPU went from " + pct(before) + " to " + pct(after) + "."
                           : "CPU is still at " + pct(after) + ": other programs are keeping it busy.";
    if (!names.empty())
        text += " Still open, probably waiting for you to save: " + names + ".";
    s_.reliefResult = text;
    emit reliefChanged();
    refreshProcs();
}

} // namespace tarvolo
