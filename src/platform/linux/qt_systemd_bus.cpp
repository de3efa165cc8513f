/*
 * Talks to systemd's manager object over D-Bus, on either the user's session bus or the system
 * bus, chosen per call by a bool through bus(). bus() falls back to Qt's default connection when
 * no override was given. restartUnit sends RestartUnit asynchronously and reports the error text
 * or nullopt through the Answer callback. setIdle sends SetUnitProperties on the user bus only and
 * blocks for the reply. Pending calls are watched by objects parented to calls_, so destroying
 * this object deletes them and their callbacks.
 */
#include "platform/linux/qt_systemd_bus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

#include <limits>
#include <memory>

namespace {

// One entry of SetUnitProperties' a(sv).
struct UnitProperty {
    QString name;
    QDBusVariant value;
};

// Marshals one property as a D-Bus struct (sv): the name as a string and the value as a variant.
// The operator>> below reads the same layout back, as Qt's metatype registration requires.
QDBusArgument& operator<<(QDBusArgument& a, const UnitProperty& p)
{
    a.beginStructure();
    a << p.name << p.value;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, UnitProperty& p)
{
    a.beginStructure();
    a >> p.name >> p.value;
    a.endStructure();
    return a;
}

} // namespace

// Lets QVariant carry UnitProperty, so a list of them can be wrapped with QVariant::fromValue when
// appended to a message.
Q_DECLARE_METATYPE(UnitProperty)

namespace tarvolo {

namespace {

// Plain literals: a call may come before this file's statics exist (a test's child runs the
// whole program from a static initialiser).
constexpr char kService[] = "org.freedesktop.systemd1";
constexpr char kPath[] = "/org/freedesktop/systemd1";
constexpr char kManager[] = "org.freedesktop.systemd1.Manager";
// User-bus calls, including every setIdle, wait up to 25 seconds for a reply.
constexpr int kUserTimeoutMs = 25000;
constexpr int kPromptTimeoutMs = 5 * 60 * 1000; // the user may take a while at the password prompt

// Returns an empty optional for any reply that is not an error; an error with no message falls
// back to its error name.
std::optional<std::string> errorOf(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return std::nullopt;
    QString text = reply.errorMessage();
    if (text.isEmpty())
        text = reply.errorName();
    return text.toStdString();
}

} // namespace

bool QtSystemdBus::reachable(bool system)
{
    QDBusConnection c = bus(system);
    // Asks the bus daemon whether the systemd name has an owner. A disconnected bus or a missing
    // interface reports unreachable without making a call.
    return c.isConnected() && c.interface() && c.interface()->isServiceRegistered(kService).value();
}

QtSystemdBus::QtSystemdBus() : calls_(std::make_unique<QObject>()) {}

QtSystemdBus::QtSystemdBus(std::optional<QDBusConnection> user, std::optional<QDBusConnection> system)
    : user_(std::move(user)), system_(std::move(system)), calls_(std::make_unique<QObject>())
{
}

// An override given at construction wins; otherwise Qt's shared session or system connection is
// used.
QDBusConnection QtSystemdBus::bus(bool system) const
{
    if (system)
        return system_ ? *system_ : QDBusConnection::systemBus();
    return user_ ? *user_ : QDBusConnection::sessionBus();
}

QtSystemdBus::~QtSystemdBus() = default;

void QtSystemdBus::restartUnit(bool system, const std::string& unit, Answer done)
{
    QDBusConnection c = bus(system);
    if (!c.isConnected()) {
        done(std::string("Can't reach systemd over D-Bus."));
        return;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("RestartUnit"));
    // The second argument is systemd's job mode, here "replace".
    m << QString::fromStdString(unit) << QStringLiteral("replace");
    // Only system-bus calls may prompt for a password, which is why they also get the long prompt
    // timeout.
    m.setInteractiveAuthorizationAllowed(system);
    // The watcher is parented to calls_, so it is deleted if this object goes before the reply
    // arrives.
    auto* watch = new QDBusPendingCallWatcher(c.asyncCall(m, system ? kPromptTimeoutMs : kUserTimeoutMs), calls_.get());
    QObject::connect(watch, &QDBusPendingCallWatcher::finished, calls_.get(), [watch, done = std::move(done)] {
        // deleteLater defers deletion to the event loop, so reading watch->reply() on the next
        // line is still valid.
        watch->deleteLater();
        done(errorOf(watch->reply()));
    });
}

std::optional<std::string> QtSystemdBus::setIdle(const std::string& unit, bool idle)
{
    // Registers the marshalling for UnitProperty and its list once, on the first call, through a
    // function-local static whose initialisation C++ runs only once.
    static const bool registered = [] {
        qDBusRegisterMetaType<UnitProperty>();
        qDBusRegisterMetaType<QList<UnitProperty>>();
        return true;
    }();
    (void)registered;
    // Always the user's manager: this call has no system variant.
    QDBusConnection c = bus(false);
    if (!c.isConnected())
        return std::string("Can't reach systemd over D-Bus.");
    // 0 is systemd's "idle" weight; the all-ones value clears the setting back to the default.
    const qulonglong weight = idle ? 0 : std::numeric_limits<qulonglong>::max();
    QList<UnitProperty> props{{QStringLiteral("CPUWeight"), QDBusVariant(QVariant::fromValue(weight))}};
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("SetUnitProperties"));
    // The true is SetUnitProperties' runtime flag, so the change is applied to the running unit
    // and not persisted.
    m << QString::fromStdString(unit) << true << QVariant::fromValue(props);
    // Blocks the calling thread until the reply arrives or 25 seconds pass. A timeout comes back
    // as an error message and is returned as its text.
    return errorOf(c.call(m, QDBus::Block, kUserTimeoutMs));
}

} // namespace tarvolo
