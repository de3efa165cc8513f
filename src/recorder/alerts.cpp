/*
 * Connects judged readings to the rules and the notifier. observe rereads the settings at most
 * once per rereadSettings seconds, builds an AlertMoment from the reading as the test hooks scale
 * and filter it, asks the rules, and sends any alert as a notification whose id is remembered with
 * the group it concerns. answer runs on the notifier's thread when the user picks an action and
 * looks that id up; answers_ is shared between the two threads and guarded by answersLock_.
 */
#include "recorder/alerts.h"

#include "engine/reading.h"
#include "platform/notifier.h"
#include "platform/settings_store.h"
#include "platform/window_link.h"

#include <algorithm>
#include <set>

namespace tarvolo {

Alerts::Alerts(Deps deps) : d_(std::move(deps))
{
    readSettings();
    if (d_.notifier)
        d_.notifier->onAction([this](std::uint32_t id, const std::string& action, const std::string& token) {
            answer(id, action, token);
        });
}

Alerts::~Alerts()
{
    // The notifier's thread may be in answer(): it ends with the notifier, which must go first.
    d_.notifier.reset();
}

void Alerts::readSettings()
{
    // With no settings function, or one that yields null, the previous settings_ stay: the
    // defaults on the first call.
    if (auto store = d_.settings ? d_.settings() : nullptr)
        settings_ = AlertSettings::read(*store);
    // The test hook's share wins over the user's and is applied again after every reread.
    if (d_.hooks.coreShare)
        settings_.limits.coreShare = *d_.hooks.coreShare;
    rules_.setLimits(settings_.limits);
}

std::optional<SentAlert> Alerts::observe(const Reading& r, double t, double span)
{
    // The first call always reads; after a read at t = 100, the next one happens at the first call
    // with t >= 160.
    if (!settingsAt_ || t - *settingsAt_ >= rereadSettings) {
        readSettings();
        settingsAt_ = t;
    }
    if (!settings_.on || !d_.notifier)
        return std::nullopt;

    AlertMoment m;
    // Both time and span are scaled: at speed 60 a 5-second reading counts as 300 seconds, so an
    // armed group meets a coreFor of 300 within one moment.
    m.t = t * d_.hooks.speed;
    m.span = span * d_.hooks.speed;
    m.load = d_.hooks.load.value_or(r.load);
    const GroupReading* busiest = nullptr;
    for (const GroupReading& g : r.groups) {
        if (g.kind == Kind::thisApp)
            continue; // this program's own load has its own finding
        // rfind from position 0 tests for a prefix, so an empty `only` lets every key through.
        if (g.key.rfind(d_.hooks.only, 0) != 0)
            continue;
        m.groups.push_back({g.key, g.cpu});
        // Chosen among the groups passed to the rules; for a heavy-load alert it is the group
        // "Show" opens.
        if (!busiest || g.cpu > busiest->cpu)
            busiest = &g;
    }
    // Asked only when something could fire: a call to the window per moment would cost.
    if (rules_.pending(m))
        m.quiet = (d_.stressing && d_.stressing()) || (d_.window && d_.window->shown());
    const auto alert = rules_.observe(m, settings_.muted);
    if (!alert)
        return std::nullopt;

    SentAlert sent;
    sent.kind = alert->kind;
    Notifier::Note note;
    std::string about; // the group "Show" opens
    if (alert->kind == AlertKind::heavyLoad) {
        sent.text = heavyLoadText(settings_.limits, r.headline);
        about = busiest ? busiest->key : std::string();
    } else {
        // The rules keep only the key, so the group's title and texts are looked up again in this
        // reading.
        const auto g = std::find_if(r.groups.begin(), r.groups.end(),
                                    [&](const GroupReading& x) { return x.key == alert->key; });
        if (g == r.groups.end())
            return std::nullopt;
        sent.key = g->key;
        sent.title = g->title;
        sent.text = busyCoreText(settings_.limits, g->title, g->why, g->fix);
        about = g->key;
    }
    note.title = sent.text.title;
    note.body = sent.text.body;
    // "default" is what a click on the notification itself does.
    note.actions = {{"default", "Show"}, {"show", "Show"}, {"reduce", "Reduce CPU"}};
    if (alert->kind == AlertKind::busyCore)
        note.actions.push_back({"mute", "Don't warn about " + sent.title});
    // Slot 0 holds the last heavy-load note and slot 1 the last busy-core note; a new note
    // replaces the previous one of its kind.
    auto& last = lastId_[alert->kind == AlertKind::heavyLoad ? 0 : 1];
    note.replaces = last;
    const std::uint32_t id = d_.notifier->notify(note);
    if (id == 0)
        return std::nullopt; // no server: nobody was warned
    {
        std::lock_guard<std::mutex> hold(answersLock_);
        // The replaced note's id is dropped, so a late answer to it finds nothing in answer and is
        // ignored.
        answers_.erase(last);
        answers_[id] = {about, alert->kind == AlertKind::busyCore};
    }
    last = id;
    return sent;
}

void Alerts::answer(std::uint32_t id, const std::string& action, const std::string& token)
{
    Answerable about;
    {
        std::lock_guard<std::mutex> hold(answersLock_);
        // The entry is copied out so the action runs without holding the lock.
        const auto it = answers_.find(id);
        if (it == answers_.end())
            return; // not ours, or an older one of its kind
        about = it->second;
    }
    const std::string& group = about.group;
    if ((action == "default" || action == "show") && d_.window) {
        d_.window->showGroup(group, token);
    } else if (action == "reduce" && d_.window) {
        d_.window->openRelief(token);
    } else if (action == "mute" && about.mutable_ && !group.empty() && d_.settings) {
        if (auto store = d_.settings()) {
            std::set<std::string> muted = AlertSettings::read(*store).muted;
            muted.insert(group);
            store->set("dontWarnAbout", AlertSettings::mutedText(muted));
        }
    }
}

} // namespace tarvolo
