#pragma once
#include "platform/systemd_bus.h"

namespace tarvolo {

// systemd's manager interface over D-Bus: the session bus reaches the user's manager, the system
// bus the system's, with interactive authorisation allowed so the desktop can ask for a password.
class QtSystemdBus : public SystemdBus {
public:
    bool reachable(bool system) override;
    std::optional<std::string> restartUnit(bool system, const std::string& unit) override;
    std::optional<std::string> setIdle(const std::string& unit, bool idle) override;
};

} // namespace tarvolo
