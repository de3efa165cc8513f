// Under Xvfb with a real window manager: two windows of our own, one that refuses the first close
// request (as an application with unsaved work would) and one that refuses every close and ignores
// SIGTERM. The focused one is detected, the first is closed politely, the second force-quit.
#if __has_include(<xcb/xcb.h>)
#include "platform/linux/linux_actions.h"
#include "platform/linux/linux_running_apps.h"
#include "platform/linux/x11_windows.h"
#include "platform/systemd_bus.h"
#include "platform/system_root.h"

#include "support/fixture_tree.h"
#include "support/x11_session.h"
#include "support/x11_test_window.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvolo {
namespace {

// When the binary is started with TARVOLO_TEST_WINDOW set, this static initializer runs it as a
// test window in that mode and exits before main. startWindow relies on this by relaunching the
// binary itself with that variable.
const int windowHook = [] {
    if (const char* mode = std::getenv("TARVOLO_TEST_WINDOW"))
        std::_Exit(test::runTestWindow({mode, true, true}));
    return 0;
}();

using test::reap;
using test::spawn;
using test::waitFor;

class DesktopX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::X11Session::available())
            GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup --tests)";
        // If starting the session fails fatally, SetUp stops here and gtest does not run the test
        // body.
        ASSERT_NO_FATAL_FAILURE(x11_.start("640x480x24"));
        display_ = x11_.display();
        std::string apps = xdg_.root() + "/share/applications/";
        // Ids of this run only: another run of this test may have windows of its own meanwhile.
        const std::string tag = std::to_string(::getpid());
        politeId_ = "tarvolo-test-polite-" + tag;
        stubbornId_ = "tarvolo-test-stubborn-" + tag;
        xdg_.write("share/applications/" + politeId_ + ".desktop",
                   "[Desktop Entry]\nType=Application\nName=Polite Window\nExec=tarvolo-test-polite\n");
        xdg_.write("share/applications/" + stubbornId_ + ".desktop",
                   "[Desktop Entry]\nType=Application\nName=Stubborn Window\nExec=tarvolo-test-stubborn\n");
        // The catalog reads from the fixture tree, where the two .desktop files just written give
        // each window its name.
        auto catalog = std::make_shared<DesktopCatalog>(
            XdgDirs::from(xdg_.root() + "/share", {}, xdg_.root() + "/config", {}, "C"));
        LinuxActions::Options ao;
        ao.bus = std::make_shared<FakeSystemdBus>();
        actions_ = std::make_shared<LinuxActions>(ao);
        LinuxRunningApps::Options o;
        o.catalog = catalog;
        o.windows = X11Windows::connect(display_);
        // The callback captures the shared_ptr by value, so actions_ stays alive as long as the
        // running-apps object can send signals through it.
        o.signal = [a = actions_](const ProcRef& p, int sig) { a->signal(p, sig); };
        apps_ = std::make_unique<LinuxRunningApps>(o);
        // This is the test binary's own executable path, which startWindow relaunches as a window
        // process.
        self_ = SystemRoot{}.proc("self/exe");
    }

    void TearDown() override
    {
        // Any window still running after a failed assertion is killed and reaped here, so no
        // process or window outlives the test into the next one.
        for (pid_t* p : {&polite_, &stubborn_})
            if (*p > 0) {
                ::kill(*p, SIGKILL);
                ::waitpid(*p, nullptr, 0);
                *p = 0;
            }
        x11_.stop();
    }

    pid_t startWindow(const std::string& mode, const std::string& id)
    {
        // The window inherits the Xvfb display and its behaviour mode. The final argument names
        // the fixture .desktop file for id.
        return spawn({self_}, {"DISPLAY=" + display_, "TARVOLO_TEST_WINDOW=" + mode}, -1,
                     xdg_.root() + "/share/applications/" + id + ".desktop");
    }

    // list() is read fresh on every call, so the waitFor loops below see focus and process changes
    // as they happen. The result is nullopt until the app shows up.
    std::optional<RunningApp> app(const std::string& id)
    {
        for (auto& a : apps_->list())
            if (a.bundleId == id)
                return a;
        return std::nullopt;
    }

    // What the test saw, for a failure message.
    std::string seen()
    {
        // A separate connection reports focus as the window system sees it, independent of apps_,
        // so a failure message can show where the two disagree.
        auto a = X11Windows::connect(display_)->activePid();
        std::string out = "focused pid " + (a ? std::to_string(*a) : std::string("none")) + ", apps:";
        for (auto& x : apps_->list())
            out += " " + x.bundleId + (x.active ? " (active)" : "");
        return out;
    }
    test::X11Session x11_;
    test::FixtureTree xdg_;
    std::string display_, self_, politeId_, stubbornId_;
    pid_t polite_ = 0, stubborn_ = 0;
    std::shared_ptr<LinuxActions> actions_;
    std::unique_ptr<LinuxRunningApps> apps_;
};

TEST_F(DesktopX11, FrontmostPoliteCloseAndForceQuit)
{
    polite_ = startWindow("refuse-once", politeId_);
    ASSERT_TRUE(waitFor([&] {
        auto a = app(politeId_);
        return a && a->active;
    })) << "the first window never became the focused one " << seen();

    stubborn_ = startWindow("stubborn", stubbornId_);
    ASSERT_TRUE(waitFor([&] {
        auto a = app(stubbornId_);
        return a && a->active;
    })) << "the second window never took the focus; " << seen();
    auto polite = app(politeId_);
    auto stubborn = app(stubbornId_);
    ASSERT_TRUE(polite && stubborn);
    EXPECT_FALSE(polite->active);
    EXPECT_EQ(polite->localizedName, "Polite Window");
    EXPECT_EQ(polite->policy, ActivationPolicy::regular);
    ASSERT_EQ(polite->procs.size(), 1u);
    EXPECT_EQ(polite->procs[0].pid, polite_);

    // The first close request is refused, as with unsaved work; the second one is honoured.
    apps_->terminate(*polite);
    // The refused close must leave the process alive for a full second.
    EXPECT_FALSE(reap(polite_, 1.0)) << "closed although it refused";
    EXPECT_FALSE(apps_->isTerminated(*polite));
    apps_->terminate(*polite);
    auto status = reap(polite_, 10);
    ASSERT_TRUE(status) << "the second close request did not end it";
    // Exit status 0 tells a window that closed itself apart from one that was killed by a signal.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "it was signalled, not closed";
    EXPECT_TRUE(apps_->isTerminated(*polite));

    // Polite requests never end the stubborn one; force quit does.
    apps_->terminate(*stubborn);
    EXPECT_FALSE(reap(stubborn_, 1.0));
    apps_->forceTerminate(*stubborn);
    status = reap(stubborn_, 10);
    ASSERT_TRUE(status) << "force quit did not end it";
    // The stubborn window ignores SIGTERM, so only a SIGKILL from force quit can have ended it.
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
    EXPECT_TRUE(apps_->isTerminated(*stubborn));
}

TEST(DesktopWindowsNone, NoDisplayMeansNothingActive)
{
    // Nothing listens on this display number. connect still returns an object, and its queries
    // report no focused pid and zero windows closed.
    auto w = X11Windows::connect(":4093"); // no server there
    EXPECT_FALSE(w->activePid());
    EXPECT_EQ(w->closeWindowsOf({1, 2, 3}), 0);
}

} // namespace
} // namespace tarvolo
#endif
