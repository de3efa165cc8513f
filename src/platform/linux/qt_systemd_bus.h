#pragma once
#include "platform/systemd_bus.h"

#include <QDBusConnection>

#include <memory>
#include <optional>

class QObject;

namespace tarvolo {

// systemd's manager interface over D-Bus: the session bus reaches the user's manager, the system
// bus the system's, with interactive authorisation allowed so the desktop can ask for a password.
class QtSystemdBus : public SystemdBus {
public:
    QtSystemdBus(); // the user's session bus and the system bus
    // Other buses (tests bring private ones); an absent one is the usual one.
    QtSystemdBus(std::optional<QDBusConnection> user, std::optional<QDBusConnection> system);
    ~QtSystemdBus() override;
    bool reachable(bool system) override;
    // Asynchronous: the password prompt of a system unit's restart may stay open for minutes.
    void restartUnit(bool system, const std::string& unit, Answer done) override;
    std::optional<std::string> setIdle(const std::string& unit, bool idle) override;

private:
    QDBusConnection bus(bool system) const;

    std::optional<QDBusConnection> user_, system_;
    std::unique_ptr<QObject> calls_; // parent of the calls in flight: their answers die with us
};

} // namespace tarvolo
