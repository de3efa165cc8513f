#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvolo {

// The two systemd managers: the user's own (no prompt) and the system's (the desktop may ask for
// a password). Every call answers with the manager's error text, or nothing on success.
class SystemdBus {
public:
    virtual ~SystemdBus() = default;
    virtual bool reachable(bool system) = 0;
    virtual std::optional<std::string> restartUnit(bool system, const std::string& unit) = 0;
    // The user manager's unit at idle CPU weight, or back to its default; runtime only.
    virtual std::optional<std::string> setIdle(const std::string& unit, bool idle) = 0;
};

// Records calls; tests script reachability and errors.
class FakeSystemdBus : public SystemdBus {
public:
    bool reachable(bool system) override { return system ? systemReachable : userReachable; }
    std::optional<std::string> restartUnit(bool system, const std::string& unit) override
    {
        restarts.emplace_back(system, unit);
        return system ? systemError : userError;
    }
    std::optional<std::string> setIdle(const std::string& unit, bool idle) override
    {
        idles.emplace_back(unit, idle);
        return idleError;
    }
    bool userReachable = true;
    bool systemReachable = true;
    std::optional<std::string> userError, systemError, idleError;
    std::vector<std::pair<bool, std::string>> restarts;
    std::vector<std::pair<std::string, bool>> idles;
};

} // namespace tarvolo
