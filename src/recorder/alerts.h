#pragma once
#include "recorder/alert_rules.h"
#include "recorder/alert_settings.h"
#include "recorder/alert_texts.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tarvolo {

class Notifier;
class SettingsStore;
class WindowLink;
struct Reading;

// What a test build changes so that an end-to-end test waits for a condition, not for minutes:
// the alerts' clock runs `speed` times faster, the machine's load and the share of a core may be
// fixed, and only groups whose key begins with `only` may be warned about (the test's own
// program, whatever else the machine runs). The installed recorder always has the defaults.
struct AlertHooks {
    double speed = 1;
    std::optional<double> load;
    std::optional<double> coreShare;
    std::string only;
};
AlertHooks alertHooks();

// An alert that went out, as the history keeps it.
struct SentAlert {
    AlertKind kind = AlertKind::heavyLoad;
    std::string key;   // the group, for a busy core
    std::string title; // the group's name, for a busy core
    AlertText text;
};

// The recorder's warnings: each judged moment goes through the rules; an alert goes out through
// the desktop's notification service, and the user's answer to it is carried out.
class Alerts {
public:
    struct Deps {
        std::shared_ptr<Notifier> notifier;
        std::shared_ptr<WindowLink> window;
        std::function<bool()> stressing; // a stress load of ours runs
        // A fresh look at the user's settings (the window's switch may change them at any time).
        std::function<std::unique_ptr<SettingsStore>()> settings;
        AlertHooks hooks;
    };
    explicit Alerts(Deps deps);
    ~Alerts();
    Alerts(const Alerts&) = delete;
    Alerts& operator=(const Alerts&) = delete;

    // `t` monotonic seconds, `span` the seconds the reading stands for. The alert sent, if any.
    std::optional<SentAlert> observe(const Reading& r, double t, double span);

    static constexpr double rereadSettings = 60; // seconds

private:
    void readSettings();
    // The user's answer, on the notifier's thread.
    void answer(std::uint32_t id, const std::string& action, const std::string& token);

    Deps d_;
    AlertRules rules_;
    AlertSettings settings_;
    std::optional<double> settingsAt_;
    std::uint32_t lastId_[2] = {0, 0}; // by kind: the next of its kind replaces it

    struct Answerable {
        std::string group;     // the group its actions are about
        bool mutable_ = false; // it offers "Don't warn about"
    };
    std::mutex answersLock_;
    std::map<std::uint32_t, Answerable> answers_; // by notification id
};

} // namespace tarvolo
