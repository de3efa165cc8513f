#pragma once
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tarvolo {

// When the recorder warns, as plain logic on plain data: a machine that stays heavy, or one group
// that keeps a core busy while the machine as a whole is not heavy (the case a whole-machine
// alert never catches on a machine of many cores).
struct AlertLimits {
    double heavyFor = 120; // seconds the machine stays at heavy or above
    double coreShare = 90; // percent of one core a group stays above ...
    double coreFor = 300;  // ... for this many seconds

    static constexpr double clearFor = 60;       // a kind fires again only after a minute clear
    static constexpr double clearShare = 50;     // a group below this share of a core is clear
    static constexpr double groupAgain = 900;    // at most once per group per 15 minutes
    static constexpr int perHour = 4;            // at most this many in any hour, all kinds
};

enum class AlertKind { heavyLoad, busyCore };

struct AlertGroup {
    std::string key;
    double cpu = 0; // percent of one core
};

// One judged moment as the rules see it.
struct AlertMoment {
    double t = 0;    // monotonic seconds, at the end of what was measured
    double span = 0; // seconds measured: the figures stand for (t - span, t]
    double load = 0; // the whole machine's busy fraction
    std::vector<AlertGroup> groups;
    // The window is shown (its own prompt takes over) or a stress load of ours runs: nothing
    // fires, and what was building up starts again afterwards.
    bool quiet = false;
};

struct Alert {
    AlertKind kind = AlertKind::heavyLoad;
    std::string key; // the group, for busyCore
};

class AlertRules {
public:
    explicit AlertRules(AlertLimits limits = {}) : limits_(limits) {}

    void setLimits(const AlertLimits& limits) { limits_ = limits; }
    const AlertLimits& limits() const { return limits_; }

    // True when a condition holds at this moment, so whether it is quiet is worth asking.
    bool pending(const AlertMoment& m) const;
    // Folds the moment in; at most one alert, the one to send now. Groups in `muted` never fire.
    std::optional<Alert> observe(const AlertMoment& m, const std::set<std::string>& muted = {});

private:
    struct Stretch {
        std::optional<double> since;      // the condition has held from here on
        std::optional<double> clearSince; // clear from here on
        bool armed = true;
    };
    bool heavy(double load) const;
    bool runaway(const AlertMoment& m, double cpu) const;
    // Keeps the stretch up to date; true when the condition has held long enough.
    static bool follow(Stretch& s, const AlertMoment& m, bool holds, bool clear, double needed);
    bool budgetLeft(double t);

    AlertLimits limits_;
    Stretch machine_;
    std::map<std::string, Stretch> groups_;
    std::map<std::string, double> lastWarned_; // group key -> when it was last warned about
    std::deque<double> sent_;                  // when each alert of the last hour went out
};

} // namespace tarvolo
