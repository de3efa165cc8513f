// The real window's life as the desktop drives it, offscreen on a private session bus: a second
// launch hands its launch options to the open window, and a logout's SIGTERM (or SIGINT, SIGHUP)
// ends it as a close would. Every process here is one the test started, signalled by its pid.
#include "support/private_bus.h"
#include "support/program_probe.h"
#include "support/run_program.h"
#include "support/x11_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;
namespace test = tarvolo::test;

namespace {

class WindowLaunch : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(test::programPath()))
            GTEST_SKIP() << "built without the program";
        ASSERT_FALSE(config_.path().empty());
        fs::create_directories(config_.path() + "/Tarvolo");
        // No prompt of its own on a loaded machine: the sheet opens only when asked for.
        std::ofstream(ini()) << "[General]\nrefresh=1\nautoAsk=false\n";
    }
    void TearDown() override { test::endChild(program_); }

    std::string ini() const { return config_.path() + "/Tarvolo/Tarvolo.ini"; }
    std::vector<std::string> environment(const std::string& busAddress) const
    {
        return {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + config_.path(),
                "DBUS_SESSION_BUS_ADDRESS=" + busAddress};
    }

    // The window with its probe; true once its event loop answers.
    bool startWindow(const std::string& busAddress)
    {
        std::vector<std::string> env = environment(busAddress);
        env.push_back("TARVOLO_TEST_PROBE=3");
        probe_ = std::make_unique<test::ProgramProbe>();
        program_ = test::spawn({test::programPath()}, env, -1, {}, probe_->programEnd());
        probe_->started();
        return program_ > 0 && probe_->ask("state", 60).has_value();
    }

    test::ScratchDir config_{"tarvolo-launch"};
    std::unique_ptr<test::ProgramProbe> probe_;
    pid_t program_ = 0;
};

// The descriptors of `pid` that are sockets, lowest first.
std::vector<int> sockets(pid_t pid)
{
    std::vector<int> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code linkError;
        if (fs::read_symlink(e.path(), linkError).string().rfind("socket:", 0) == 0)
            found.push_back(std::stoi(e.path().filename().string()));
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST_F(WindowLaunch, ASecondLaunchHandsItsOptionsToTheOpenWindow)
{
    if (!test::PrivateBus::available())
        GTEST_SKIP() << "no dbus-daemon";
    test::PrivateBus bus;
    ASSERT_NO_FATAL_FAILURE(bus.start());
    ASSERT_TRUE(startWindow(bus.address()));
    EXPECT_FALSE(probe_->state().contains("sheet"));

    auto second = test::runProgram({test::programPath(), "--show-relief"}, environment(bus.address()), 60);
    EXPECT_EQ(second.status, 0) << second.err;
    // The open window opens its relief sheet, as its own --show-relief would.
    const QJsonObject s = probe_->waitFor([](const QJsonObject& s) { return s.contains("sheet"); }, 60);
    EXPECT_TRUE(s.contains("sheet"));
}

TEST_F(WindowLaunch, ASignalToQuitStoresTheWindowSizeAsACloseDoes)
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        std::ofstream(ini(), std::ios::trunc) << "[General]\nrefresh=1\nautoAsk=false\n";
        // No session bus: each launch opens its own window.
        ASSERT_TRUE(startWindow("unix:path=/nonexistent/bus"));
        ASSERT_EQ(::kill(program_, sig), 0);
        auto status = test::reap(program_, 60);
        ASSERT_TRUE(status) << "the window did not end";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
        EXPECT_NE(slurp(ini()).find("windowSize="), std::string::npos) << slurp(ini());
    }
}

// A probe variable naming a descriptor the program opened itself (its X connection) must not make
// the window read from it: it hung for good in an X11 sync. The installed program has no probe at
// all; the test build takes only a socket it was started with. Either way the window comes up and
// still ends cleanly on SIGTERM.
TEST_F(WindowLaunch, AProbeThatIsNotOneLeavesTheWindowAlone)
{
    if (!test::X11Session::available() || !test::onPath("xdotool"))
        GTEST_SKIP() << "needs Xvfb, openbox and xdotool (scripts/setup --tests)";
    test::X11Session x11;
    ASSERT_NO_FATAL_FAILURE(x11.start("1280x1024x24"));
    std::vector<std::string> env = environment("unix:path=/nonexistent/bus");
    env[0] = "QT_QPA_PLATFORM=xcb";
    env.push_back("DISPLAY=" + x11.display());
    auto windowShown = [&] {
        return test::runProgram({"xdotool", "search", "--name", "^Tarvolo$"}, {"DISPLAY=" + x11.display()}, 10).status == 0;
    };
    auto endCleanly = [&] {
        EXPECT_EQ(::kill(program_, SIGTERM), 0);
        auto status = test::reap(program_, 60);
        EXPECT_TRUE(status) << "the window did not end";
        if (status) {
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
        }
        test::endChild(program_);
    };

    // Where its X connection is: the window's first socket.
    program_ = test::spawn({test::installedProgramPath()}, env);
    ASSERT_TRUE(test::waitFor(windowShown, 60)) << "the window never came up";
    const std::vector<int> own = sockets(program_);
    endCleanly();
    ASSERT_FALSE(own.empty());

    for (const std::string& program : {test::installedProgramPath(), test::programPath()}) {
        SCOPED_TRACE(program);
        std::vector<std::string> withProbe = env;
        withProbe.push_back("TARVOLO_TEST_PROBE=" + std::to_string(own.front()));
        program_ = test::spawn({program}, withProbe);
        EXPECT_TRUE(test::waitFor(windowShown, 60)) << "the window never came up";
        endCleanly();
    }
}
