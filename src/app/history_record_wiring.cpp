/*
 * Keeps the History card in step with the recorder and its store. The constructor shows the folder
 * and its size at once. refresh reads both strips on the UI thread and asks the service for its
 * state in the background. schedule repeats that every refreshEvery seconds. The switch and the
 * deletion go through change, which marks the card as working and runs the service call in the
 * background. busy_ is shared by refresh, show and change, so one background job runs at a time,
 * and each job's outcome ends in another refresh.
 */
#include "app/history_record_wiring.h"

#include "history/history_files.h"
#include "history/history_paths.h"
#include "history/history_reader.h"
#include "ui/cards/history_record_card.h"
#include "ui/text/history_record_text.h"

namespace tarvolo {

namespace {

// The store may be missing, being made or set aside: no answer then, never an error to show.
std::unique_ptr<HistoryReader> reader(const std::string& dir)
{
    std::string error;
    return HistoryReader::open(HistoryPaths::storeFile(dir), error);
}

} // namespace

HistoryRecordWiring::HistoryRecordWiring(HistoryRecordCard* card, Deps deps)
    : QObject(card), card_(card), d_(std::move(deps))
{
    connect(card, &HistoryRecordCard::switchToggled, this, &HistoryRecordWiring::toggle);
    connect(card, &HistoryRecordCard::deleteConfirmed, this, &HistoryRecordWiring::erase);
    const std::string dir = d_.stateDir;
    card->setLookup([dir](double from, double to) {
        auto r = reader(dir);
        // The store is opened anew on each lookup and asked for one group slice spanning the whole
        // range, since the cell width is to - from; with no store the answer is an empty
        // HistoryAnswer.
        return r ? r->query(from, to, to - from, HistoryReader::Parts::groups) : HistoryAnswer{};
    });
    // The folder and its size at once (a few stat calls); the recorder's state once it is asked.
    shown_.folder = HistoryRecordText::folderText(d_.stateDir, d_.home);
    shown_.bytes = HistoryFiles::bytes(d_.stateDir);
    card->setKeeping(shown_);
    refresh();
    schedule();
}

void HistoryRecordWiring::schedule()
{
    // Re-arms itself on each run; a tick that finds a job in flight skips the refresh but still
    // schedules the next one.
    d_.work->after(refreshEvery, this, [this] {
        if (!busy_)
            refresh();
        schedule();
    });
}

void HistoryRecordWiring::refresh()
{
    if (!card_)
        return;
    readStrips();
    // Asking the service may wait on the session's manager: answered in the background.
    busy_ = true;
    auto service = d_.service;
    const std::string dir = d_.stateDir;
    // The job captures copies of the service pointer and folder rather than reading d_ from the
    // other thread; the poster delivers the callback only while life_ lives, so self is not
    // touched after destruction.
    d_.work->background([post = life_.poster(d_.work), self = this, service, dir] {
        HistoryRecordCard::Keeping k;
        k.enabled = service->enabled();
        k.running = service->running() != 0;
        k.bytes = HistoryFiles::bytes(dir);
        post([self, k]() mutable { self->show(k); });
    });
}

void HistoryRecordWiring::show(HistoryRecordCard::Keeping k)
{
    busy_ = false;
    if (!card_)
        return;
    k.folder = HistoryRecordText::folderText(d_.stateDir, d_.home);
    // error_ carries the last change's outcome into every later showing until another change
    // replaces it.
    k.error = error_;
    shown_ = k;
    card_->setKeeping(k);
}

void HistoryRecordWiring::readStrips()
{
    const double now = d_.now();
    std::vector<HistoryAnswer::Slice> day, week;
    if (auto r = reader(d_.stateDir)) {
        const auto [dFrom, dTo] = HistoryRecordText::stripRange(now, HistoryRecordText::lastDay);
        day = r->query(dFrom, dTo, HistoryRecordText::lastDay.cell, HistoryReader::Parts::levels).levels;
        const auto [wFrom, wTo] = HistoryRecordText::stripRange(now, HistoryRecordText::lastWeek);
        week = r->query(wFrom, wTo, HistoryRecordText::lastWeek.cell, HistoryReader::Parts::levels).levels;
    } else {
        // Nothing recorded: empty cells over the same ranges.
        for (auto [span, out] : {std::pair{HistoryRecordText::lastDay, &day}, std::pair{HistoryRecordText::lastWeek, &week}}) {
            const auto [from, to] = HistoryRecordText::stripRange(now, span);
            // A range n cells wide yields n zero-level slices, each span.cell long, starting at
            // from.
            for (double t = from; t < to; t += span.cell)
                out->push_back({t, t + span.cell, 0, 0, 0});
        }
    }
    card_->setStrips(day, week);
}

void HistoryRecordWiring::change(std::function<std::optional<std::string>()> change)
{
    // A request made while a job runs is dropped, not queued.
    if (busy_ || !card_)
        return;
    busy_ = true;
    // A copy, so the working flag is shown without being kept in shown_.
    HistoryRecordCard::Keeping k = shown_;
    k.working = true;
    card_->setKeeping(k);
    auto outcome = std::make_shared<std::optional<std::string>>();
    d_.work->background([post = life_.poster(d_.work), self = this, change = std::move(change), outcome] {
        *outcome = change();
        post([self, outcome] {
            self->busy_ = false;
            // No error (nullopt) becomes an empty string, which clears an earlier message.
            self->error_ = outcome->value_or(std::string());
            self->refresh();
        });
    });
}

void HistoryRecordWiring::toggle(bool on)
{
    auto service = d_.service;
    change([service, on] { return service->setEnabled(on); });
}

void HistoryRecordWiring::erase()
{
    auto service = d_.service;
    const std::string dir = d_.stateDir;
    change([service, dir]() -> std::optional<std::string> {
        const bool wasRunning = service->running() != 0;
        // If stopping fails, nothing is deleted and the recorder keeps its state.
        if (wasRunning)
            if (auto e = service->stop())
                return "Couldn't delete the history: " + *e + ".";
        std::string error;
        // start is tried even when removal failed, and the removal error is reported ahead of a
        // start error.
        const bool removed = HistoryFiles::remove(dir, error);
        // A recorder that ran goes on, into a new history.
        std::optional<std::string> restarted = wasRunning ? service->start() : std::nullopt;
        if (!removed)
            return "Couldn't delete the history: " + error + ".";
        if (restarted)
            return "The history is deleted, but the recorder did not start again: " + *restarted + ".";
        return std::nullopt;
    });
}

} // namespace tarvolo
