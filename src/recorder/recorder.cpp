#include "recorder/recorder.h"

#include "engine/engine.h"
#include "recorder/alerts.h"
#include "recorder/history_sample_of.h"
#include "recorder/metrics_output.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <ostream>

namespace tarvolo {

namespace {

double monotonic()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double wallClock()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Waits up to `seconds` for one of `stopOn`; true when one came.
bool stopSignal(const sigset_t& stopOn, double seconds)
{
    seconds = std::max(0.0, seconds);
    timespec ts{static_cast<time_t>(seconds), static_cast<long>((seconds - std::floor(seconds)) * 1e9)};
    for (;;) {
        const int sig = ::sigtimedwait(&stopOn, nullptr, &ts);
        if (sig > 0)
            return true;
        if (errno == EAGAIN)
            return false;
        // EINTR: another signal (not one of ours) woke us; the interval is simply shorter.
        if (errno != EINTR)
            return false;
        return false;
    }
}

constexpr double kCheckpointEvery = 60; // seconds: a power cut loses at most this much

} // namespace

Recorder::Recorder(Engine& engine, std::string storePath, const RecorderOptions& options, std::ostream& log)
    : engine_(engine), path_(std::move(storePath)), options_(options), log_(log)
{
}

Recorder::~Recorder() = default;

namespace {
const char* reasonOf(AlertKind kind) { return kind == AlertKind::heavyLoad ? "heavyLoad" : "busyCore"; }
} // namespace

void Recorder::warnWith(std::unique_ptr<Alerts> alerts)
{
    alerts_ = std::move(alerts);
    // Counted from zero for each reason, so a rate over them starts at the first one sent.
    if (alerts_)
        for (AlertKind kind : {AlertKind::heavyLoad, AlertKind::busyCore})
            figures_.notifications.try_emplace(reasonOf(kind), 0);
}

bool Recorder::openStore()
{
    HistoryLimits limits;
    limits.maxBytes = options_.maxBytes;
    auto opened = HistoryStore::open(path_, limits);
    if (!opened.setAside.empty())
        log_ << "tarvolo-recorder: " << opened.setAside << "\n" << std::flush;
    if (!opened.store) {
        log_ << "tarvolo-recorder: " << opened.error << "\n" << std::flush;
        return false;
    }
    store_ = std::move(opened.store);
    return true;
}

void Recorder::sayOnce(int state, const std::string& line)
{
    storedInRow_ = 0;
    if (state == trouble_)
        return;
    trouble_ = state;
    log_ << "tarvolo-recorder: " << line << "\n" << std::flush;
}

bool Recorder::record(const Reading& reading, double wall, double span)
{
    const HistorySample sample = historySampleOf(reading, wall, span);
    switch (store_->append(sample)) {
    case HistoryStore::Write::stored:
        // A disk at the edge of full can take a small sample now and then: writing counts as
        // back only after a minute's worth in a row, so the trouble is not said again and again.
        if (trouble_ != 0 && ++storedInRow_ * options_.interval >= 60)
            sayOnce(0, "the history is written again");
        return true;
    case HistoryStore::Write::noRoom:
        sayOnce(int(HistoryStore::Write::noRoom),
                "no room left on the disk for the history in " + path_ + "; samples are skipped until there is room");
        return false;
    case HistoryStore::Write::failed:
        sayOnce(int(HistoryStore::Write::failed),
                "cannot write the history in " + path_ + " (" + store_->lastError() + "); samples are skipped");
        return false;
    case HistoryStore::Write::damaged: {
        // Found damaged while in use: set aside like a damaged file found at the start.
        store_.reset();
        const std::string kept = HistoryStore::setAside(path_, "damaged");
        log_ << "tarvolo-recorder: the history " << path_ << " was damaged"
             << (kept.empty() ? std::string() : "; it is kept as " + kept) << " and a new one is started\n"
             << std::flush;
        if (!openStore())
            store_.reset();
        return false;
    }
    }
    return false;
}

void Recorder::publishMetrics(const Reading& reading, double now, double span, double began)
{
    if (!metrics_)
        return;
    figures_.sampleSeconds = monotonic() - began;
    figures_.storeBytes = store_ ? store_->usedBytes() : 0;
    metrics_->publish(reading, engine_.state().levelSeconds, now, span, figures_);
}

int Recorder::run(const sigset_t& stopOn)
{
    if (!store_ && !openStore())
        return 1;
    std::string error;
    metrics_ = MetricsOutput::open(options_, log_, error);
    if (!error.empty()) {
        log_ << "tarvolo-recorder: " << error << "\n" << std::flush;
        return 1;
    }
    if (!engine_.begin())
        log_ << "tarvolo-recorder: cannot read the processor counters; the load is left out\n" << std::flush;
    double last = monotonic();
    double next = last + options_.interval;
    double lastCheckpoint = last;
    for (;;) {
        if (stopSignal(stopOn, next - monotonic()))
            break;
        const double began = monotonic();
        engine_.tick();
        engine_.publish(engine_.snapshot());
        const double now = monotonic();
        // A monotonic span: a wall clock that steps neither stretches nor shrinks a sample.
        const double span = std::clamp(now - last, 0.0, 3 * options_.interval);
        last = now;
        const Reading reading = engine_.reading();
        figures_.samples += 1;
        const auto sent = alerts_ ? alerts_->observe(reading, now, span) : std::nullopt;
        if (!store_ && !openStore()) {
            figures_.lostSamples += 1;
            publishMetrics(reading, now, span, began);
            next = std::max(next + options_.interval, now + options_.interval / 2);
            continue;
        }
        if (!record(reading, wallClock(), span))
            figures_.lostSamples += 1;
        // A warning that went out is kept at its moment.
        if (sent)
            figures_.notifications[reasonOf(sent->kind)] += 1;
        if (sent && store_)
            store_->appendAlert(wallClock(), reasonOf(sent->kind), sent->key, sent->text.warned);
        publishMetrics(reading, now, span, began);
        if (store_) {
            // Upkeep takes what is left of a quarter of the interval, never the next sample's turn.
            store_->maintain(wallClock(), std::min(2.0, options_.interval / 4));
            if (now - lastCheckpoint >= kCheckpointEvery) {
                store_->checkpoint();
                lastCheckpoint = now;
            }
        }
        next += options_.interval;
        // Far behind (the machine slept or stalled): start again from now rather than catch up.
        if (next < monotonic())
            next = monotonic() + options_.interval;
    }
    if (store_)
        store_->checkpoint();
    store_.reset();
    return 0;
}

} // namespace tarvolo
