#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvolo {

// The two systemd managers: the user's own (no prompt) and the system's (the desktop may ask for
// a password). Every call answers with the manager's error text, or nothing on success.
class SystemdBus {
public:
    using Answer = std::function<void(std::optional<std::string> error)>;
    virtual ~SystemdBus() = default;
    virtual bool reachable(bool system) = 0;
    // Returns at once; `done` runs on the main thread when the manager answers, which for the
    // system's may be after the person has answered a password prompt.
    virtual void restartUnit(bool system, const std::string& unit, Answer done) = 0;
    // The user manager's unit at idle CPU weight, or back to its default; runtime only.
    virtual std::optional<std::string> setIdle(const std::string& unit, bool idle) = 0;
};

// Records calls; tests script reachability and errors.
class FakeSystemdBus : public SystemdBus {
public:
    bool reachable(bool system) override { return system ? systemReachable : userReachable; }
    void restartUnit(bool system, const std::string& unit, Answer done) override
    {
        restarts.emplace_back(system, unit);
        if (hold)
            held.push_back(std::move(done));
        else
            done(system ? systemError : userError);
    }
    std::optional<std::string> setIdle(const std::string& unit, bool idle) override
    {
        idles.emplace_back(unit, idle);
        return idleError;
    }
    bool userReachable = true;
    bool systemReachable = true;
    std::optional<std::string> userError, systemError, idleError;
    bool hold = false; // restart answers wait in `held`
    std::vector<Answer> held;
    std::vector<std::pair<bool, std::string>> restarts;
    std::vector<std::pair<std::string, bool>> idles;
};

} // namespace tarvolo
