// The real recorder beside a real notification server (dunst) on a private session bus under Xvfb,
// and a busy program of the test's own in an application scope. What was sent is read with
// dbus-monitor on that bus. The recorder is the one with test hooks: its alerts' clock runs 60
// times faster (5 minutes pass in 5 s at a 0.5 s interval), the machine's load is fixed (the
// machine the tests run on is loaded by other work, which is not ours to judge), and only the
// test's own program may be warned about.
#include "support/app_cgroups.h"
#include "support/private_bus.h"
#include "support/run_program.h"
#include "support/test_children.h"
#include "support/x11_session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>

namespace tarvolo {
namespace {

using namespace tarvolo::test;

const std::string kBusy = "tarvolo_e2e_busy";

std::string hooked(const std::string& name) { return std::string(TARVOLO_BINARY_DIR) + "/src/app/hooked/" + name; }

// One Notify call as dbus-monitor printed it: its strings in order.
struct Sent {
    std::string app, icon, title, body;
    std::vector<std::string> actions;
    std::vector<std::string> hints; // keys and string values
};

std::vector<Sent> notifications(const std::string& log)
{
    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::vector<Sent> out;
    std::size_t at = 0;
    while ((at = text.find("method call ", at)) != std::string::npos) {
        const std::size_t end = text.find("method call ", at + 1);
        const std::string block = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end;
        if (block.find("member=Notify") == std::string::npos)
            continue;
        std::vector<std::string> strings;
        std::istringstream lines(block);
        for (std::string line; std::getline(lines, line);) {
            const auto q = line.find("string \"");
            if (q == std::string::npos || line.rfind('"') <= q + 7)
                continue;
            strings.push_back(line.substr(q + 8, line.rfind('"') - q - 8));
        }
        if (strings.size() < 4 || strings[0] != "Tarvolo")
            continue; // not ours (a probe, another program)
        Sent s{strings[0], strings[1], strings[2], strings[3], {}, {}};
        std::size_t i = 4;
        for (; i < strings.size() && strings[i] != "desktop-entry"; ++i)
            s.actions.push_back(strings[i]);
        s.hints.assign(strings.begin() + static_cast<long>(i), strings.end());
        out.push_back(s);
    }
    return out;
}

class RecorderAlerts : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"dunst", "dunstctl", "dbus-monitor", "dbus-send"})
            if (!onPath(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup --tests)";
        if (!X11Session::available() || !PrivateBus::available())
            GTEST_SKIP() << "Xvfb, openbox or dbus-daemon is not installed";
        if (!std::filesystem::exists(hooked("tarvolo-recorder")) || !std::filesystem::exists(hooked("tarvolo")))
            GTEST_SKIP() << "the hooked programs are not built here";
        ASSERT_FALSE(scratch_.path().empty());
        for (const char* d : {"/config/dunst", "/state", "/run", "/data"})
            std::filesystem::create_directories(scratch_.path() + d);
        ::chmod((scratch_.path() + "/run").c_str(), 0700);
        // Notifications stay until acted on, so the test can press a button of the one it read.
        std::ofstream(scratch_.path() + "/config/dunst/dunstrc")
            << "[urgency_low]\n    timeout = 0\n[urgency_normal]\n    timeout = 0\n[urgency_critical]\n    timeout = 0\n";
        ASSERT_NO_FATAL_FAILURE(x11_.start("1024x768x24"));
        ASSERT_NO_FATAL_FAILURE(bus_.start());
        env_ = {"DISPLAY=" + x11_.display(), "DBUS_SESSION_BUS_ADDRESS=" + bus_.address(),
                "XDG_CONFIG_HOME=" + scratch_.path() + "/config", "XDG_STATE_HOME=" + scratch_.path() + "/state",
                "XDG_RUNTIME_DIR=" + scratch_.path() + "/run", "XDG_DATA_HOME=" + scratch_.path() + "/data",
                "QT_QPA_PLATFORM=xcb"};
        dunst_ = spawn({"dunst"}, env_);
        ASSERT_TRUE(waitFor([&] { return owned("org.freedesktop.Notifications"); }, 60)) << "dunst did not start";
        monitorLog_ = scratch_.path() + "/monitor.log";
        const int log = ::open(monitorLog_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        monitor_ = spawn({"dbus-monitor", "--address", bus_.address(),
                          "type='method_call',interface='org.freedesktop.Notifications',member='Notify'"},
                         env_, log);
        ::close(log);
        // It prints NameLost once it has become a monitor.
        ASSERT_TRUE(waitFor([&] { return contents(monitorLog_).find("member=NameLost") != std::string::npos; }, 60))
            << "dbus-monitor did not start";
    }

    void TearDown() override
    {
        for (pid_t* p : {&recorder_, &busy_, &stress_, &window_, &monitor_, &dunst_})
            endChild(*p);
    }

    static std::string contents(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    bool owned(const std::string& name)
    {
        const Ran r = runProgram({"dbus-send", "--bus=" + bus_.address(), "--print-reply", "--dest=org.freedesktop.DBus",
                                  "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name},
                                 {}, 10);
        return r.out.find("boolean true") != std::string::npos;
    }

    void startRecorder(const std::string& hooks)
    {
        const int log = ::open((scratch_.path() + "/recorder.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        std::vector<std::string> env = env_;
        env.push_back("TARVOLO_TEST_ALERTS=" + hooks);
        recorder_ = spawn({hooked("tarvolo-recorder"), "--interval", "0.5", "--metrics-file", metricsPath()}, env, -1,
                          {}, -1, log);
        ::close(log);
        ASSERT_GT(recorder_, 0);
    }

    std::string metricsPath() const { return scratch_.path() + "/tarvolo.prom"; }

    // The recorder's metrics as last written (empty before the first).
    std::string metrics() const
    {
        std::ifstream in(metricsPath());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    QJsonObject history()
    {
        std::vector<std::string> env = env_;
        const Ran r = runProgram({hooked("tarvolo"), "--history", "--json", "--since", "1h"}, env, 60);
        return r.status == 0 ? QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object() : QJsonObject{};
    }

    // Waits until the recorder has judged `seconds` more of the machine (at 0.5 s a sample, 60 times
    // faster: 20 s of samples are 20 minutes to the alerts).
    void waitRecorded(double seconds)
    {
        const double from = history()["recordedSeconds"].toDouble();
        EXPECT_TRUE(waitFor([&] { return history()["recordedSeconds"].toDouble() >= from + seconds; }, 240))
            << "the recorder did not record";
    }

    std::vector<Sent> sent() { return notifications(monitorLog_); }

    ScratchDir scratch_{"tarvolo-alerts"};
    X11Session x11_;
    PrivateBus bus_;
    std::vector<std::string> env_;
    std::string monitorLog_;
    pid_t dunst_ = 0, monitor_ = 0, recorder_ = 0, busy_ = 0, stress_ = 0, window_ = 0;
};

TEST_F(RecorderAlerts, ARunawayProgramOnAMachineBelowHeavyIsNamedOnceAndShowOpensTheWindow)
{
    std::string why;
    const std::string hierarchy = AppCgroups::writableHierarchy(why);
    if (hierarchy.empty())
        GTEST_SKIP() << why;
    AppCgroups cgroups(hierarchy, std::filesystem::path(scratch_.path()).filename().string(), ::getuid());
    ASSERT_TRUE(cgroups.error().empty()) << cgroups.error();

    // A busy program of our own (a copy of yes(1) under a name of its own) in an application scope.
    const std::string exe = scratch_.path() + "/" + kBusy;
    std::filesystem::copy_file("/usr/bin/yes", exe);
    ::chmod(exe.c_str(), 0755);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    busy_ = spawn({exe}, {}, devNull);
    ::close(devNull);
    ASSERT_GT(busy_, 0);
    ASSERT_TRUE(cgroups.place(busy_, "app-" + kBusy + "-" + std::to_string(busy_) + ".scope"));

    ASSERT_NO_FATAL_FAILURE(startRecorder("speed=60 load=0.2 share=1 only=" + kBusy));
    ASSERT_TRUE(waitFor([&] { return !sent().empty(); }, 180)) << contents(scratch_.path() + "/recorder.log");

    // The group as the history names it, with the notification's words.
    QJsonObject group;
    ASSERT_TRUE(waitFor([&] {
        for (const auto& v : history()["groups"].toArray())
            if (v.toObject()["key"].toString().startsWith(QString::fromStdString(kBusy)))
                group = v.toObject();
        return !group.isEmpty();
    }, 60));
    const std::string name = group["title"].toString().toStdString();
    const Sent first = sent().front();
    EXPECT_EQ(first.title, name + " has kept a core busy for 5 minutes");
    EXPECT_EQ(first.body.rfind(group["why"].toString().toStdString(), 0), 0u) << first.body;
    EXPECT_EQ(first.icon, "org.tarvolo.Tarvolo");
    EXPECT_EQ(first.actions, (std::vector<std::string>{"default", "Show", "show", "Show", "reduce", "Reduce CPU", "mute",
                                                        "Don't warn about " + name}));
    ASSERT_GE(first.hints.size(), 2u);
    EXPECT_EQ(first.hints[0], "desktop-entry");
    EXPECT_EQ(first.hints[1], "org.tarvolo.Tarvolo");

    // Kept in the history at its moment.
    EXPECT_TRUE(waitFor([&] {
        for (const auto& v : history()["warned"].toArray())
            if (v.toObject()["text"].toString().toStdString() == "Warned: " + name + " kept a core busy for 5 minutes")
                return true;
        return false;
    }, 60));

    // One notification, not one a sample: 20 more minutes of the program at full tilt send nothing.
    waitRecorded(20);
    EXPECT_EQ(sent().size(), 1u);
    // And counted once in the metrics, the other reason at zero.
    const std::string m = metrics();
    EXPECT_NE(m.find("tarvolo_notifications_total{reason=\"busyCore\"} 1\n"), std::string::npos) << m;
    EXPECT_NE(m.find("tarvolo_notifications_total{reason=\"heavyLoad\"} 0\n"), std::string::npos) << m;

    // "Show" (a click on the notification) starts the window, beside the recorder, on this bus.
    EXPECT_FALSE(owned("org.tarvolo.Tarvolo"));
    const Ran pressed = runProgram({"dunstctl", "action", "0"}, env_, 30);
    EXPECT_EQ(pressed.status, 0) << pressed.err;
    EXPECT_TRUE(waitFor([&] { return owned("org.tarvolo.Tarvolo"); }, 120)) << "the window did not open";
}

TEST_F(RecorderAlerts, NothingWhileAStressLoadOfOursRunsThenTheHeavyMachineIsSaid)
{
    // A stress load of the program's own (the lightest: one background thread) on a machine held
    // at heavy.
    stress_ = spawn({hooked("tarvolo"), "--stress", "light", "--seconds", "3600"}, env_);
    ASSERT_GT(stress_, 0);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(scratch_.path() + "/run/tarvolo/stress.mark"); }, 60));
    ASSERT_NO_FATAL_FAILURE(startRecorder("speed=60 load=0.9 only=" + kBusy));
    waitRecorded(20);
    EXPECT_TRUE(sent().empty());

    ::kill(stress_, SIGTERM);
    reap(stress_, 60);
    endChild(stress_);
    ASSERT_TRUE(waitFor([&] { return !sent().empty(); }, 180));
    EXPECT_EQ(sent().front().title, "Your computer has been under heavy load for 2 minutes");
    EXPECT_EQ(sent().front().actions, (std::vector<std::string>{"default", "Show", "show", "Show", "reduce", "Reduce CPU"}));
}

TEST_F(RecorderAlerts, NothingWhileTheWindowIsShownThenTheHeavyMachineIsSaid)
{
    window_ = spawn({hooked("tarvolo")}, env_);
    ASSERT_GT(window_, 0);
    const std::string path = "/org/tarvolo/Tarvolo/Window";
    ASSERT_TRUE(waitFor([&] {
        const Ran r = runProgram({"dbus-send", "--bus=" + bus_.address(), "--print-reply", "--dest=org.tarvolo.Tarvolo",
                                  path, "org.tarvolo.Window.Shown"}, {}, 10);
        return r.out.find("boolean true") != std::string::npos;
    }, 120)) << "the window did not come up";
    ASSERT_NO_FATAL_FAILURE(startRecorder("speed=60 load=0.9 only=" + kBusy));
    waitRecorded(20);
    EXPECT_TRUE(sent().empty());

    ::kill(window_, SIGTERM);
    reap(window_, 60);
    endChild(window_);
    ASSERT_TRUE(waitFor([&] { return !sent().empty(); }, 180));
    EXPECT_EQ(sent().front().title, "Your computer has been under heavy load for 2 minutes");
}

} // namespace
} // namespace tarvolo
