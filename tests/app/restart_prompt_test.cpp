// A restart that needs an administrator, through the real actions and the real tool runner, with
// a stand-in for pkexec that waits like a password prompt nobody answers. The monitor keeps
// ticking on its own timer meanwhile; cancelling the prompt writes the error as always.
#include "monitor/monitor.h"
#include "platform/linux/linux_actions.h"

#include "support/fake_probes.h"
#include "support/fixture_tree.h"
#include "support/private_bus.h"
#include "support/qt_app.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tarvolo {
namespace {

// Runs the event loop until `ok` holds or `seconds` have passed.
bool spinUntil(const std::function<bool()>& ok, double seconds)
{
    QElapsedTimer t;
    t.start();
    while (!ok() && t.elapsed() < seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return ok();
}

TEST(RestartPrompt, TheWindowKeepsTickingWhileThePromptWaitsAndACancelIsTheError)
{
    test::qtApp();
    test::ScratchDir dir("tarvolo-prompt");
    const std::string standIn = dir.path() + "/pkexec";
    std::ofstream(standIn) << "#!/bin/sh\n"
                              "# Waits like a password prompt until the test cancels it.\n"
                              "echo \"$@\" > \"$0.args\"\n"
                              "while [ ! -e \"$0.cancel\" ]; do sleep 0.05; done\n"
                              "echo 'Error executing command as another user: Request dismissed' >&2\n"
                              "exit 126\n";
    std::filesystem::permissions(standIn, std::filesystem::perms::owner_all);

    // A captured machine where pid 700 is root's trustd in the system's fancy.service, and no
    // system bus: the restart goes through the administrator tool. Nothing here is signalled.
    LinuxActions::Options o;
    o.root = SystemRoot{test::fixture("procs_units")};
    o.uid = 4242;
    auto bus = std::make_shared<FakeSystemdBus>();
    bus->systemReachable = false;
    o.bus = bus;
    o.adminTool = standIn;

    Monitor::Deps d;
    d.probes = std::make_unique<test::FakeProbes>(0, 2);
    auto settings = std::make_shared<MemorySettings>();
    settings->values["refresh"] = "0.25";
    d.settings = settings;
    d.windows = std::make_shared<FakeWindows>();
    d.clock = std::make_shared<SteadyClock>();
    d.work = std::make_shared<QtWorkQueue>();
    auto procs = std::make_shared<FakeProcessSource>();
    d.procs = procs;
    d.actions = std::make_shared<LinuxActions>(o);
    d.uid = 4242;
    d.apps = std::make_shared<FakeRunningApps>();
    Monitor m(std::move(d));

    ProcSample trustd{700, 0, 60, 2048, "/usr/libexec/trustd", 4000, true, 5000}; // listed after it started
    AppGroup group = AppGroup::build({trustd}, 4242).front();
    int ticks = 0;
    QObject::connect(&m, &Monitor::sampled, [&] { ++ticks; });
    m.restart({group});
    ASSERT_TRUE(m.state().restarting);
    EXPECT_TRUE(m.state().restarting->admin);

    // The prompt is open: the tick goes on.
    EXPECT_TRUE(spinUntil([&] { return ticks >= 4; }, 30)) << ticks << " ticks";
    EXPECT_TRUE(m.state().restarting);
    EXPECT_FALSE(m.lastError());
    std::ifstream args(standIn + ".args");
    std::string line;
    std::getline(args, line);
    EXPECT_TRUE(line.ends_with("/systemctl restart -- fancy.service")) << line;

    // The person cancels: the tool's message is the error, as before.
    std::ofstream(standIn + ".cancel") << "";
    EXPECT_TRUE(spinUntil([&] { return !m.state().restarting; }, 30));
    EXPECT_EQ(m.lastError(), "Error executing command as another user: Request dismissed");
}

} // namespace
} // namespace tarvolo
