// End to end under a headless Wayland compositor, with a session bus of the test's own: three
// windowed applications of the test's own run next to the program (support/relief_driver.h), two
// of them with a quit action on the bus (one as GApplication exports it, one as
// org.freedesktop.Application does), one without. The desktop does not say which application is
// in use, so the sheet ticks none of them and says why; the test ticks the two with a quit
// action, and each quits through its own action without ever receiving SIGTERM. The third
// keeps running.
#include "platform/linux/qt_app_bus.h"
#include "platform/system_root.h"

#include "support/fixture_tree.h"
#include "support/private_bus.h"
#include "support/relief_driver.h"
#include "support/test_children.h"
#include "support/wayland_session.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace tarvolo {
namespace {

// --- child: a windowed application whose quit action, if it has one, is on the session bus ---

class QuitAction : public QDBusVirtualObject {
public:
    explicit QuitAction(std::string flavour) : flavour_(std::move(flavour)) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override
    {
        const QString call = m.interface() + "." + m.member();
        const QString action = m.arguments().isEmpty() ? QString() : m.arguments().at(0).toString();
        const bool gtk = flavour_ == "gtk";
        if (gtk && call == "org.gtk.Actions.List") {
            c.send(m.createReply(QStringList{"about", "quit"}));
        } else if (action == "quit" && ((gtk && call == "org.gtk.Actions.Activate") ||
                                        (!gtk && call == "org.freedesktop.Application.ActivateAction"))) {
            c.send(m.createReply());
            std::printf("quit action\n");
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        } else {
            c.send(m.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("not here")));
        }
        return true;
    }

private:
    std::string flavour_;
};

int runBusApp(const std::string& flavour, const std::string& busName)
{
    // A SIGTERM is what this test must never see: it says so and ends at once.
    std::signal(SIGTERM, [](int) {
        const char said[] = "sigterm\n";
        (void)!::write(STDOUT_FILENO, said, sizeof said - 1);
        std::_Exit(15);
    });
    static int argc = 1;
    static char name[] = "bus-app";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QWidget window;
    window.resize(320, 200);
    window.show();
    QuitAction quit(flavour);
    if (flavour != "none") {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.registerService(QString::fromStdString(busName)) ||
            !bus.registerVirtualObject(QString::fromStdString(QtAppBus::objectPath(busName)), &quit,
                                       QDBusConnection::SingleNode))
            return 3;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

const int childHook = [] {
    if (const char* flavour = std::getenv("TARVOLO_TEST_BUS_APP"))
        std::_Exit(runBusApp(flavour, std::getenv("TARVOLO_TEST_BUS_NAME")));
    if (std::getenv("TARVOLO_TEST_RELIEF_WAYLAND")) {
        std::fflush(stdout);
        std::_Exit(test::runReliefDriver());
    }
    return 0;
}();

// --- the test's own children, and only those ---

struct App {
    std::string id;
    std::string flavour; // "gtk", "freedesktop" or "none"
    pid_t pid = 0;
    std::unique_ptr<test::ChildLines> out = std::make_unique<test::ChildLines>();
};

TEST(ReliefWayland, NothingWithAWindowIsTickedAndTheTickedOnesQuitThroughTheirOwnQuitAction)
{
    if (!test::WestonSession::available() || !test::PrivateBus::available())
        GTEST_SKIP() << "needs weston and dbus-daemon (scripts/setup --tests)";
    test::WestonSession weston;
    ASSERT_NO_FATAL_FAILURE(weston.start());
    test::PrivateBus bus;
    ASSERT_NO_FATAL_FAILURE(bus.start());
    test::FixtureTree xdg, config;
    const std::string self = std::filesystem::read_symlink(SystemRoot{}.proc("self/exe")).string();
    const std::string tag = std::to_string(::getpid());

    std::vector<std::string> env = weston.env();
    env.insert(env.end(), {"QT_QPA_PLATFORM=wayland", "DBUS_SESSION_BUS_ADDRESS=" + bus.address()});
    App apps[] = {{"org.tarvolo.e2e.Gtk" + tag, "gtk"},
                  {"org.tarvolo.e2e.Freedesktop" + tag, "freedesktop"},
                  {"org.tarvolo.e2e.Keep" + tag, "none"}};
    for (App& a : apps) {
        const std::string entry = xdg.root() + "/share/applications/" + a.id + ".desktop";
        xdg.write("share/applications/" + a.id + ".desktop",
                  "[Desktop Entry]\nType=Application\nName=" + a.flavour + "\nExec=tarvolo-e2e-" + a.flavour + "\n");
        std::vector<std::string> appEnv = env;
        appEnv.insert(appEnv.end(), {"TARVOLO_TEST_BUS_APP=" + a.flavour, "TARVOLO_TEST_BUS_NAME=" + a.id});
        a.pid = test::spawn({self}, appEnv, a.out->writeEnd(), entry);
        a.out->started();
    }
    for (App& a : apps)
        ASSERT_TRUE(a.out->waitFor("ready", 60)) << a.flavour;

    const std::string outFile = config.root() + "/out.txt";
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(out, 0);
    std::vector<std::string> programEnv = env;
    programEnv.insert(programEnv.end(), {"TARVOLO_TEST_RELIEF_WAYLAND=1", "TARVOLO_TEST_CLOSE_ID=" + apps[0].id + "," + apps[1].id,
                                         "TARVOLO_TEST_OTHER_ID=" + apps[2].id, "XDG_DATA_HOME=" + xdg.root() + "/share",
                                         "XDG_CONFIG_HOME=" + config.root()});
    pid_t program = test::spawn({self}, programEnv, out);
    ::close(out);
    EXPECT_TRUE(test::reap(program, 60)) << "the program did not finish";
    test::endChild(program);

    const test::ReliefRun run = test::readReliefRun(outFile);
    for (const App& a : apps) {
        EXPECT_TRUE(run.listed(a.id)) << a.id;
        for (const auto& [id, ticked] : run.rows) {
            if (id == a.id) {
                EXPECT_FALSE(ticked) << a.id << " was proposed ticked";
            }
        }
    }
    EXPECT_EQ(run.note, "Your desktop doesn't say which app you're using, so no open app is ticked: tick the ones to "
                        "close.");
    EXPECT_EQ(run.button, "Close 2 selected");
    EXPECT_EQ(run.progress, "Closing 2 apps\u2026 measuring the result.");
    for (App* a : {&apps[0], &apps[1]}) {
        auto status = test::reap(a->pid, 10);
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << a->flavour << " did not quit";
        EXPECT_TRUE(a->out->waitFor("quit action", 1)) << a->flavour << ":\n" << a->out->text();
        EXPECT_FALSE(a->out->waitFor("sigterm", 1)) << a->flavour << " received SIGTERM";
    }
    EXPECT_FALSE(test::reap(apps[2].pid, 0)) << "the unticked application was closed";
    // Whether the load fell depends on what else runs: either way it is told as it is.
    EXPECT_TRUE(run.outcome.rfind("Done. CPU went from ", 0) == 0 || run.outcome.rfind("CPU is still at ", 0) == 0)
        << run.outcome;
    EXPECT_EQ(run.outcome.find("Still open"), std::string::npos) << run.outcome;
    for (App& a : apps)
        test::endChild(a.pid);
}

} // namespace
} // namespace tarvolo
