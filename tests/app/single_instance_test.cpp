// A second launch on the same session bus raises the first window and ends; a launch on a
// captured --root, or without a session bus, opens its own window. Runs the real program
// offscreen on a private bus daemon; every process here is one the test started.
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using tarvolo::test::runProgram;

namespace {

struct Child {
    pid_t pid = 0;
    std::string firstLine; // of its standard output
    ~Child() { stop(); }
    void stop()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
            pid = 0;
        }
    }
    bool running()
    {
        if (pid <= 0)
            return false;
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            return false;
        }
        return true;
    }
};

// Starts argv (environment: ours plus `env`) and reads the first line it prints, if asked.
void start(Child& c, const std::vector<std::string>& argv, const std::vector<std::string>& env, bool readLine)
{
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    c.pid = ::fork();
    if (c.pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        for (const auto& e : env)
            ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        std::_Exit(127);
    }
    ::close(out[1]);
    if (readLine) {
        pollfd p{out[0], POLLIN, 0};
        char ch;
        while (::poll(&p, 1, 10000) > 0 && ::read(out[0], &ch, 1) == 1 && ch != '\n')
            c.firstLine += ch;
    }
    ::close(out[0]);
}

bool nameOwned(const std::string& bus)
{
    auto r = runProgram({"dbus-send", "--bus=" + bus, "--print-reply", "--dest=org.freedesktop.DBus", "/",
                         "org.freedesktop.DBus.NameHasOwner", "string:" TARVOLO_APP_ID});
    return r.out.find("boolean true") != std::string::npos;
}

class OneWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(tarvolo::test::programPath()))
            GTEST_SKIP() << "built without the program";
        char tmpl[] = "/tmp/tarvolo-single-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "Tarvolo");
        std::ofstream(dir / "Tarvolo/Tarvolo.ini") << "[General]\nrefresh=1\n";
    }
    void TearDown() override
    {
        first.stop();
        bus.stop();
        if (!dir.empty())
            fs::remove_all(dir);
    }
    // The program offscreen; it writes its texts and quits by itself after `seconds`.
    std::vector<std::string> env(const std::string& busAddress, const std::string& texts, int seconds) const
    {
        return {"DBUS_SESSION_BUS_ADDRESS=" + busAddress, "QT_QPA_PLATFORM=offscreen",
                "XDG_CONFIG_HOME=" + dir.string(), "TARVOLO_SCREENSHOT_TEXTS=" + (dir / texts).string(),
                "TARVOLO_SCREENSHOT_AFTER=" + std::to_string(seconds)};
    }

    fs::path dir;
    Child bus, first;
};

} // namespace

TEST_F(OneWindow, SecondLaunchRaisesTheFirstAndEnds)
{
    ASSERT_NO_FATAL_FAILURE(start(bus, {"dbus-daemon", "--session", "--nofork", "--print-address=1"}, {}, true));
    const std::string address = bus.firstLine;
    ASSERT_FALSE(address.empty()) << "dbus-daemon (package dbus-daemon) gave no address";

    ASSERT_NO_FATAL_FAILURE(start(first, {tarvolo::test::programPath()}, env(address, "first.txt", 60), false));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!nameOwned(address) && first.running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(nameOwned(address)) << "the first window never took the application id";

    std::vector<std::string> second = {tarvolo::test::programPath()};
    auto secondEnv = env(address, "second.txt", 20);
    secondEnv.insert(secondEnv.end(), {"XDG_ACTIVATION_TOKEN=test-token"});
    auto r = runProgram(second, secondEnv, 15);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / "second.txt")) << "the second launch opened a window of its own";
    EXPECT_TRUE(first.running());

    // The running window offers the standard activation interface that launchers call.
    auto shown = runProgram({"dbus-send", "--bus=" + address, "--print-reply", "--dest=" TARVOLO_APP_ID,
                             "/org/tarvolo/Tarvolo", "org.freedesktop.DBus.Introspectable.Introspect"});
    EXPECT_NE(shown.out.find("<interface name=\"org.freedesktop.Application\">"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("<method name=\"Activate\">"), std::string::npos);

    // A captured machine is another machine: its window opens beside the live one.
    auto captured = runProgram({tarvolo::test::programPath(), "--root", std::string(TARVOLO_FIXTURES) + "/x86_plain"},
                               env(address, "captured.txt", 1), 30);
    EXPECT_EQ(captured.status, 0) << captured.err;
    EXPECT_TRUE(fs::exists(dir / "captured.txt"));
}

TEST_F(OneWindow, WithoutASessionBusEveryLaunchOpensItsWindow)
{
    auto r = runProgram({tarvolo::test::programPath()}, env("unix:path=/nonexistent/bus", "alone.txt", 1), 30);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "alone.txt"));
}
