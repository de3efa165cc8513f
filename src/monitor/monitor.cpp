#include "monitor/monitor.h"

#include "engine/level.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tarvolo {

namespace {
// A stored period outside this range would spin the timer (0 s) or stop the display (hours);
// such a value is treated like an unreadable one.
constexpr double kMinInterval = 0.25;
constexpr double kMaxInterval = 3600;
// Hidden, a tick only feeds the heavy-load tracker, and a load averaged over a longer span serves
// it as well; every wake-up costs about a millisecond of the machine's time for nothing else.
constexpr double kHiddenInterval = 30;
} // namespace

double refreshSetting(const SettingsStore& settings)
{
    auto v = readReal(settings, "refresh");
    if (!v || *v < kMinInterval || *v > kMaxInterval)
        return 2;
    return *v;
}

namespace {
Monitor::Deps checked(Monitor::Deps d)
{
    const std::pair<bool, const char*> needed[] = {
        {bool(d.probes), "probes"}, {bool(d.settings), "settings"}, {bool(d.clock), "clock"},
        {bool(d.work), "work"},     {bool(d.windows), "windows"},   {bool(d.procs), "procs"},
        {bool(d.actions), "actions"}, {d.uid.has_value(), "uid"},   {bool(d.apps), "apps"}};
    for (const auto& [present, name] : needed)
        if (!present)
            throw std::invalid_argument(std::string("Monitor needs ") + name);
    return d;
}
} // namespace

namespace {
Engine::Deps engineDeps(Monitor::Deps& d)
{
    return {std::move(d.probes), d.procs, d.clock, *d.uid, d.identify, d.self};
}
} // namespace

Monitor::Monitor(Deps deps, QObject* parent)
    : QObject(parent), d_(checked(std::move(deps))), engine_(engineDeps(d_)), s_(engine_.state())
{
    setUpProcs();

    readSettings();
    // Primes the sampler so the first tick measures the first interval.
    engine_.start();
    if (d_.startTimer)
        startTimer();
    // Shown again: catch up at once rather than at the end of a long hidden interval.
    d_.windows->whenShown([this] {
        if (s_.paused)
            QTimer::singleShot(0, this, [this] {
                if (s_.paused)
                    update();
            });
    });
    if (d_.snapshotAtStart)
        refreshProcs();
}

Monitor::~Monitor()
{
    d_.windows->whenShown({});
    stopProcs();
}

void Monitor::readSettings()
{
    s_.interval = refreshSetting(*d_.settings);
    s_.autoAsk = readFlag(*d_.settings, "autoAsk").value_or(true);
    loadScores();
}

void Monitor::startTimer()
{
    delete timer_;
    timer_ = new QTimer(this);
    // Qt has no free tolerance setting; a coarse timer lets the system batch wake-ups.
    timer_->setTimerType(Qt::CoarseTimer);
    timer_->setInterval(static_cast<int>(std::lround(s_.interval * 1000)));
    connect(timer_, &QTimer::timeout, this, &Monitor::update);
    timer_->start();
}

void Monitor::setTimerPeriod(double seconds)
{
    const int ms = static_cast<int>(std::lround(seconds * 1000));
    if (timer_ && timer_->interval() != ms)
        timer_->start(ms);
}

double Monitor::hiddenPeriod() const
{
    // The stress countdown ends its load on time; a pending prompt comes when it is due.
    if (s_.stressMode)
        return s_.interval;
    double period = std::max(s_.interval, kHiddenInterval);
    if (s_.heavySince && s_.autoAsk && !s_.showRelief) {
        const double due = std::max(*s_.heavySince + heavyAfter, s_.lastAsk + askCooldown) - d_.clock->now();
        period = std::clamp(due, s_.interval, period);
    }
    return period;
}

void Monitor::setInterval(double seconds)
{
    if (!(seconds >= kMinInterval && seconds <= kMaxInterval))
        return;
    s_.interval = seconds;
    d_.settings->set("refresh", realText(seconds));
    if (timer_ || d_.startTimer)
        startTimer();
    emit intervalChanged();
}

void Monitor::resetStats()
{
    engine_.resetStats();
    emit sampled();
}

// Counted by the clock, not by ticks: a tick is only roughly one interval long, and an interval
// that is not a whole number of seconds would otherwise end the load early or never.
void Monitor::stressCountdown()
{
    if (!s_.stressMode)
        return;
    const double left = stressEnds_ - d_.clock->now();
    // The load ends at the tick nearest its end, so it lasts 20 s give or take half a tick.
    if (!(left >= s_.interval / 2)) {
        stress_.stop();
        s_.stressMode.reset();
        s_.stressLeft = 0;
    } else {
        s_.stressLeft = static_cast<int>(std::max(1L, std::lround(std::min(left, 1e6))));
    }
    emit stressChanged();
}

void Monitor::update()
{
    stressCountdown();

    if (!d_.windows->anyVisible()) {
        if (!s_.paused) {
            s_.paused = true;
            emit pausedChanged();
        }
        const Time from = engine_.lastSample();
        auto hidden = engine_.sample();
        if (!hidden.empty()) {
            double sum = 0;
            for (double v : hidden)
                sum += v;
            trackHeavy(sum / static_cast<double>(hidden.size()), false, engine_.lastSample() - from);
        }
        setTimerPeriod(hiddenPeriod());
        return;
    }
    if (s_.paused) {
        s_.paused = false;
        setTimerPeriod(s_.interval);
        engine_.sample(); // re-base: the next sample must not span the hidden stretch
        emit pausedChanged();
        return;
    }

    if (!engine_.tick())
        return;
    const double t = s_.now();
    emit sampled();

    if (d_.clock->now() - s_.lastProcRefresh >= std::max(s_.interval, 3.0))
        refreshProcs();
    trackHeavy(t, true);
}

} // namespace tarvolo
