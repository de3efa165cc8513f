#pragma once
#include "engine/level.h"
#include "engine/reading.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolo {

// The recorder's own figures, beside the engine's.
struct RecorderFigures {
    double sampleSeconds = 0;        // how long the last sample took, from the tick to the store
    std::uint64_t samples = 0;       // samples taken
    std::uint64_t lostSamples = 0;   // samples the store could not keep
    std::int64_t storeBytes = 0;     // bytes the history's pages take
    std::map<std::string, std::uint64_t> notifications; // sent, by reason id
};

// One application series set: the group's key, its kind id and what the window calls it.
struct AppMetrics {
    std::string app, kind, title;
    double cpuSeconds = 0; // counted since the recorder started, while the group was listed
    double memoryBytes = 0;
    double processes = 0;
    bool stuck = false;
};

// Everything one exposition holds, as plain values.
struct MetricValues {
    std::string version;
    bool measured = false;                                 // a reading has been folded in
    double load = 0;                                       // whole machine, 0..1
    std::vector<std::pair<std::string, double>> clusters; // id -> busy fraction
    Level level = Level::idle;
    int health = 100;
    std::vector<std::pair<std::string_view, bool>> findings; // every fixed id, held or not
    double heavySeconds = 0;
    std::vector<AppMetrics> apps; // by key, the catch-all `other` last
    RecorderFigures recorder;
};

// The stable id a finding is exposed under (never its sentence), from the rule that made it;
// empty for a finding no rule here knows.
std::string_view findingId(const Finding& f);
// Every finding id, in rule order.
const std::vector<std::string_view>& findingIds();
// Text fit for a label value: valid UTF-8 (a stray byte becomes U+FFFD), no control characters,
// at most `maxBytes` bytes (cut between characters).
std::string labelValue(std::string_view text, std::size_t maxBytes = 200);
// The level's id in machine-readable output: "idle", "light", "moderate", "heavy", "maxed".
std::string_view levelId(Level l);

// Turns the engine's readings into series of bounded number: the busiest groups by name, the
// rest summed into `other`. A group keeps its series for an hour after it last was among the
// busiest, so a program that comes and goes does not make a new series each time.
class MetricSet {
public:
    static constexpr std::size_t topGroups = 20;
    static constexpr double lingerSeconds = 3600;
    // Named groups at most, lingering ones included: five series each, so that with the
    // machine's own series an exposition never passes 250.
    static constexpr std::size_t maxNamed = 40;
    static constexpr std::size_t maxReasons = 8; // notification reasons exposed
    static constexpr std::string_view otherApp = "other";

    explicit MetricSet(std::string version);

    // Folds one reading in. `now` is monotonic seconds, `span` the seconds the reading stands
    // for; `levelSeconds` the engine's time at each level so far.
    void add(const Reading& r, const std::array<double, 5>& levelSeconds, double now, double span);
    MetricValues values(const RecorderFigures& recorder) const;
    std::size_t namedGroups() const { return named_.size(); }

private:
    struct Entry {
        AppMetrics m;
        double lastTop = 0;
        bool present = false; // in the last reading
    };
    std::string version_;
    std::map<std::string, Entry> named_;
    AppMetrics other_;
    MetricValues machine_;
};

} // namespace tarvolo
