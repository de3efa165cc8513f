#include "monitor/monitor.h"

#include "bench/bench.h"
#include "platform/clusters.h"

#include <string>

namespace tarvolo {

namespace {

constexpr int kStressSeconds = 20;

// The light load's home on a hybrid processor: the efficiency cluster.
std::vector<int> efficiencyCpus(int eCount)
{
    if (eCount <= 0)
        return {};
    CoreClusters c = readClusters(SystemRoot{});
    return c.split() ? c.efficiency : std::vector<int>{};
}

} // namespace

void Monitor::loadScores()
{
    // Only read here: a record that does not decode stays stored as it is.
    if (auto text = d_.settings->get("scores"))
        s_.scores = decodeScores(*text);
}

void Monitor::runBenchmark()
{
    if (s_.benchRunning)
        return;
    stopStress(); // the benchmark never runs beside the load
    s_.benchRunning = true;
    emit scoresChanged();

    std::function<Scores()> job = d_.benchmark ? d_.benchmark : std::function<Scores()>(&Bench::run);
    d_.work->background([job = std::move(job), post = life_.poster(d_.work), self = this] {
        Scores result = job();
        // `self` is only touched on the main thread, and only while the monitor lives.
        post([self, result] { self->publishScores(result); });
    });
}

void Monitor::publishScores(const Scores& scores)
{
    s_.scores = scores;
    s_.benchRunning = false;
    // The store has no removal; an empty value reads back as no record.
    d_.settings->set("scores", encodeScores(scores).value_or(std::string()));
    emit scoresChanged();
}

void Monitor::startStress(bool max)
{
    stress_.stop();
    s_.stressMode.reset();
    s_.stressLeft = 0;
    if (max) {
        const int n = static_cast<int>(s_.cores.size());
        stress_.start(n, Stress::Qos::userInteractive);
        s_.stressMode = "Max load: all " + std::to_string(n) + " cores";
    } else {
        stress_.start(1, Stress::Qos::background, efficiencyCpus(s_.eCount));
        s_.stressMode = "Light load: 1 background thread";
    }
    s_.stressLeft = kStressSeconds;
    stressEnds_ = d_.clock->now() + kStressSeconds;
    setTimerPeriod(s_.interval); // the countdown keeps the refresh's pace, hidden or not
    emit stressChanged();
}

void Monitor::stopStress()
{
    stress_.stop();
    s_.stressMode.reset();
    s_.stressLeft = 0;
    emit stressChanged();
}

} // namespace tarvolo
