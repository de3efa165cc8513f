// The quit action over a private session bus: an application of the test's own (a D-Bus object
// in this process, on a connection of its own) answers as GApplication or as a plain
// org.freedesktop.Application would.
#include "platform/linux/qt_app_bus.h"

#include "support/private_bus.h"
#include "support/qt_app.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <mutex>
#include <unistd.h>

namespace tarvolo {
namespace {

// Records each incoming call as "interface.member(firstArg)" and answers by kind: gtk lists
// "about" and "quit" and accepts Activate(quit), gtkWithoutQuit lists only "about", and
// freedesktop gives an UnknownInterface error to everything except ActivateAction(quit), so the
// client's List call fails and it falls back to that method.
class FakeApp : public QDBusVirtualObject {
public:
    enum class Kind { gtk, gtkWithoutQuit, freedesktop };
    explicit FakeApp(Kind kind) : kind_(kind) {}

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override
    {
        // Only the first argument's string form goes into the key, so "Activate(quit)" matches
        // whatever further arguments the call carries.
        const QString call = m.interface() + "." + m.member() + "(" +
                             (m.arguments().isEmpty() ? QString() : m.arguments().at(0).toString()) + ")";
        {
            // The mutex guards calls_, which handleMessage appends to and calls() copies out.
            std::lock_guard<std::mutex> held(lock_);
            calls_.push_back(call.toStdString());
        }
        const bool gtk = kind_ != Kind::freedesktop;
        if (gtk && call == "org.gtk.Actions.List()")
            c.send(m.createReply(kind_ == Kind::gtk ? QStringList{"about", "quit"} : QStringList{"about"}));
        else if ((gtk && call == "org.gtk.Actions.Activate(quit)") ||
                 (!gtk && call == "org.freedesktop.Application.ActivateAction(quit)"))
            c.send(m.createReply());
        else
            c.send(m.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("not here")));
        // Returning true claims every message, including those answered with an error, so each
        // call gets exactly the one reply sent above.
        return true;
    }
    std::vector<std::string> calls()
    {
        std::lock_guard<std::mutex> held(lock_);
        return calls_;
    }

private:
    Kind kind_;
    std::mutex lock_;
    std::vector<std::string> calls_;
};

// Pumps the Qt event loop in 50 ms slices until the callback sets answer or 15000 ms pass; nullopt
// means no answer came, which then fails any comparison with true or false.
std::optional<bool> ask(QtAppBus& bus, const std::string& name, std::set<std::int32_t> pids)
{
    std::optional<bool> answer;
    bus.askToQuit(name, pids, [&](bool asked) { answer = asked; });
    QElapsedTimer t;
    t.start();
    while (!answer && t.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return answer;
}

struct AppBusTest : ::testing::Test {
    void SetUp() override
    {
        test::qtApp();
        if (!test::PrivateBus::available())
            GTEST_SKIP() << "needs dbus-daemon (scripts/setup --tests)";
        ASSERT_NO_FATAL_FAILURE(bus.start());
    }
    void TearDown() override
    {
        // Both connections are named, so disconnecting by name ends them; the table test calls
        // TearDown after each case so that the next serve and client open fresh connections under
        // the same names.
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }
    // The application on `name`, served from this process.
    QDBusConnection serve(const QString& name, FakeApp& app)
    {
        // The application gets a connection of its own, separate from the client's, so the client
        // sees it as another peer owning the name.
        QDBusConnection c = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("app"));
        EXPECT_TRUE(c.isConnected());
        EXPECT_TRUE(c.registerService(name));
        // The object sits at the path QtAppBus itself derives from the name, e.g.
        // "org.tarvolo.Test-App" becomes "/org/tarvolo/Test_App", so the client's calls land on
        // the fake.
        EXPECT_TRUE(c.registerVirtualObject(QString::fromStdString(QtAppBus::objectPath(name.toStdString())), &app,
                                            QDBusConnection::SingleNode));
        return c;
    }
    QtAppBus client()
    {
        return QtAppBus(QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("client")));
    }

    test::PrivateBus bus;
    // The fake is served from this process, so its bus name belongs to this pid; a pid set must
    // contain it for the client to go ahead and ask.
    const std::int32_t self = static_cast<std::int32_t>(::getpid());
};

TEST_F(AppBusTest, TheApplicationsOwnQuitActionIsRun)
{
    struct Case {
        FakeApp::Kind kind;
        bool asked;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {FakeApp::Kind::gtk, true, {"org.gtk.Actions.List()", "org.gtk.Actions.Activate(quit)"}},
        {FakeApp::Kind::freedesktop,
         true,
         {"org.gtk.Actions.List()", "org.freedesktop.Application.ActivateAction(quit)"}},
        // Without a quit action among its actions nothing else is tried.
        {FakeApp::Kind::gtkWithoutQuit, false, {"org.gtk.Actions.List()"}},
    };
    for (const Case& c : cases) {
        FakeApp app(c.kind);
        serve(QStringLiteral("org.tarvolo.Test-App"), app);
        QtAppBus b = client();
        // Only self owns the name; 42 shows that extra pids in the set do not stop the ask.
        EXPECT_EQ(ask(b, "org.tarvolo.Test-App", {42, self}), c.asked);
        EXPECT_EQ(app.calls(), c.calls);
        TearDown();
    }
}

TEST_F(AppBusTest, OnlyTheChosenApplicationsOwnProcessIsAsked)
{
    FakeApp app(FakeApp::Kind::gtk);
    serve(QStringLiteral("org.tarvolo.TestApp"), app);
    QtAppBus b = client();
    // self + 1 is not the process that owns the name, so the ask stops before any call reaches the
    // application.
    EXPECT_EQ(ask(b, "org.tarvolo.TestApp", {self + 1}), false); // the name belongs to someone else
    EXPECT_EQ(ask(b, "org.tarvolo.Nobody", {self}), false);      // not running: never started
    EXPECT_EQ(ask(b, "firefox", {self}), false);                 // not a bus name
    EXPECT_EQ(ask(b, "org.tarvolo.TestApp", {}), false);
    // None of the four asks reached the object, not even the List call.
    EXPECT_TRUE(app.calls().empty());
}

TEST(AppBusNames, BusNamesAndObjectPaths)
{
    for (const char* ok : {"org.gnome.TextEditor", "org.tarvolo.Test-App", "a.b", "org._1"})
        EXPECT_TRUE(QtAppBus::validName(ok)) << ok;
    // Covers empty names, a dotless name, empty or digit-led elements, spaces, slashes, a unique
    // connection name starting with ':' and non-ASCII bytes.
    for (const char* bad : {"", "firefox", ".org.x", "org.x.", "org..x", "org.1x", "org.x y", "org.x/y", ":1.42",
                            "org.caf\xc3\xa9"})
        EXPECT_FALSE(QtAppBus::validName(bad)) << bad;
    EXPECT_EQ(QtAppBus::objectPath("org.tarvolo.Test-App"), "/org/tarvolo/Test_App");
}

} // namespace
} // namespace tarvolo
