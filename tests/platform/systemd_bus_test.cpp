// systemd's RestartUnit over a private bus, answered by a stand-in manager in this process that
// holds its answer as systemd does while the desktop's password prompt is open.
#include "platform/linux/qt_systemd_bus.h"

#include "support/private_bus.h"
#include "support/qt_app.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace tarvolo {
namespace {

// Stands in for systemd's manager object: it takes only RestartUnit calls and keeps each one
// unanswered in held until the test sends a reply itself.
class FakeManager : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection&) override
    {
        // Any other member is reported as not handled.
        if (m.member() != QLatin1String("RestartUnit"))
            return false;
        held = m; // answered later, like a prompt the person has not answered yet
        return true;
    }
    // Empty until a RestartUnit arrives. The test resets it before each case.
    std::optional<QDBusMessage> held;
};

// Pumps the event loop in slices of up to 20 ms until the predicate holds or the time runs out.
// For example, 20 seconds is compared as 20000 ms of elapsed time.
void spin(const std::function<bool()>& until, double seconds)
{
    QElapsedTimer t;
    t.start();
    while (!until() && t.elapsed() < seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(SystemdBus, ARestartWaitingForItsPromptLeavesTheEventLoopRunning)
{
    test::qtApp();
    if (!test::PrivateBus::available())
        GTEST_SKIP() << "needs dbus-daemon (scripts/setup --tests)";
    test::PrivateBus daemon;
    ASSERT_NO_FATAL_FAILURE(daemon.start());
    const QString address = QString::fromStdString(daemon.address());
    {
        // A separate named connection owns the systemd name, so the client's calls travel over the
        // private bus to the fake manager.
        QDBusConnection systemd = QDBusConnection::connectToBus(address, QStringLiteral("systemd"));
        FakeManager manager;
        ASSERT_TRUE(systemd.registerService(QStringLiteral("org.freedesktop.systemd1")));
        // SingleNode serves only that exact object path, which is where the restart calls are
        // sent.
        ASSERT_TRUE(systemd.registerVirtualObject(QStringLiteral("/org/freedesktop/systemd1"), &manager,
                                                  QDBusConnection::SingleNode));
        QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("client"));
        // The same client connection is passed for both arguments, so the system (true) and user
        // (false) calls both reach this one manager.
        QtSystemdBus bus(client, client);
        EXPECT_TRUE(bus.reachable(true));

        struct Case {
            bool system;
            std::optional<QDBusError::ErrorType> refusal;
        };
        // The system restart is refused with AccessDenied, while the user restart succeeds with a
        // job path.
        for (const Case& c : {Case{true, QDBusError::AccessDenied}, Case{false, std::nullopt}}) {
            manager.held.reset();
            bool answered = false;
            std::optional<std::string> error;
            bus.restartUnit(c.system, "fancy.service", [&](std::optional<std::string> e) {
                answered = true;
                error = std::move(e);
            });
            int ticks = 0;
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
            tick.start(50);
            // Five ticks of a 50 ms timer show that the loop kept running for about 250 ms while
            // the restart was held.
            spin([&] { return ticks >= 5; }, 20);
            EXPECT_FALSE(answered); // still waiting, and the loop went on meanwhile
            ASSERT_TRUE(manager.held);
            EXPECT_EQ(manager.held->arguments().value(0).toString(), "fancy.service");
            // Interactive authorization, the password prompt, is requested only for the system
            // manager's unit.
            EXPECT_EQ(manager.held->isInteractiveAuthorizationAllowed(), c.system);

            systemd.send(c.refusal ? manager.held->createErrorReply(*c.refusal, QStringLiteral("Access denied"))
                                   : manager.held->createReply(QVariantList{QVariant::fromValue(
                                         QDBusObjectPath(QStringLiteral("/org/freedesktop/systemd1/job/1")))}));
            spin([&] { return answered; }, 20);
            EXPECT_TRUE(answered);
            // A refusal is passed to the callback as the D-Bus error's message text, and success
            // is passed as nullopt.
            EXPECT_EQ(error, c.refusal ? std::optional<std::string>("Access denied") : std::nullopt);
        }
    }
    // Runs only after the scope above has destroyed the manager and the connection handles, then
    // drops both named connections.
    QDBusConnection::disconnectFromBus(QStringLiteral("systemd"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
}

} // namespace
} // namespace tarvolo
