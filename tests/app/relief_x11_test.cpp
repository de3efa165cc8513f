// End to end under Xvfb with a window manager: the program starts with --show-relief next to two
// small windowed programs this test starts; the sheet lists both; the test ticks only one of them
// and presses Return; that one is closed politely (it exits on the window manager's close request)
// and ten seconds later the outcome replaces the progress text. The other keeps running.
//
// The program runs in a child (support/relief_driver.h): this test binary started again with
// TARVOLO_TEST_RELIEF, which composes the real window on the Xvfb display.
#if __has_include(<xcb/xcb.h>)
#include "platform/system_root.h"

#include "support/fixture_tree.h"
#include "support/relief_driver.h"
#include "support/x11_session.h"
#include "support/x11_test_window.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvolo {
namespace {

const int childHook = [] {
    if (std::getenv("TARVOLO_TEST_WINDOW"))
        std::_Exit(test::runTestWindow({}));
    if (std::getenv("TARVOLO_TEST_RELIEF")) {
        std::fflush(stdout);
        std::_Exit(test::runReliefDriver());
    }
    return 0;
}();

// --- the test's own children, and only those ---

using test::spawn;

// True once the child has ended (and was reaped, so its pid is never signalled again).
bool ended(pid_t& pid, double seconds)
{
    return pid <= 0 || test::reap(pid, seconds).has_value();
}

class ReliefX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::X11Session::available())
            GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup --tests)";
        ASSERT_NO_FATAL_FAILURE(x11_.start("1280x1024x24"));
        display_ = x11_.display();
        const std::string tag = std::to_string(::getpid());
        closeId_ = "tarvolo-e2e-close-" + tag;
        keepId_ = "tarvolo-e2e-keep-" + tag;
        xdg_.write("share/applications/" + closeId_ + ".desktop",
                   "[Desktop Entry]\nType=Application\nName=Close Me\nExec=tarvolo-e2e-close\n");
        xdg_.write("share/applications/" + keepId_ + ".desktop",
                   "[Desktop Entry]\nType=Application\nName=Keep Me\nExec=tarvolo-e2e-keep\n");
        self_ = std::filesystem::read_symlink(SystemRoot{}.proc("self/exe")).string();
    }

    void TearDown() override
    {
        for (pid_t* p : {&program_, &close_, &keep_})
            if (*p > 0) {
                ::kill(*p, SIGKILL);
                ::waitpid(*p, nullptr, 0);
                *p = 0;
            }
        x11_.stop();
    }

    pid_t startWindow(const std::string& id)
    {
        return spawn({self_}, {"DISPLAY=" + display_, "TARVOLO_TEST_WINDOW=1"}, -1,
                     xdg_.root() + "/share/applications/" + id + ".desktop");
    }

    test::X11Session x11_;
    test::FixtureTree xdg_;
    test::FixtureTree config_;
    std::string display_, self_, closeId_, keepId_;
    pid_t close_ = 0, keep_ = 0, program_ = 0;
};

TEST_F(ReliefX11, TheSheetClosesTheTickedWindowPolitelyAndReportsTenSecondsLater)
{
    close_ = startWindow(closeId_);
    keep_ = startWindow(keepId_);
    std::string outFile = config_.root() + "/out.txt";
    int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(out, 0);
    program_ = spawn({self_},
                     {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb", "TARVOLO_TEST_RELIEF=1",
                      "TARVOLO_TEST_CLOSE_ID=" + closeId_, "TARVOLO_TEST_OTHER_ID=" + keepId_,
                      "XDG_DATA_HOME=" + xdg_.root() + "/share", "XDG_CONFIG_HOME=" + config_.root()},
                     out);
    ::close(out);

    EXPECT_TRUE(ended(program_, 60)) << "the program did not finish";
    const test::ReliefRun run = test::readReliefRun(outFile);
    EXPECT_TRUE(run.listed(closeId_) && run.listed(keepId_));
    EXPECT_EQ(run.note, ""); // X11 says which application is in use
    EXPECT_EQ(run.button, "Close 1 selected");
    EXPECT_EQ(run.progress, "Closing 1 app\u2026 measuring the result.");
    // The closed window went on the close request alone: it exits with status 0.
    EXPECT_TRUE(ended(close_, 5)) << "the ticked window is still open";
    EXPECT_FALSE(ended(keep_, 0)) << "the unticked window was closed";
    // Whether the load fell depends on what else runs: either way it is told as it is.
    EXPECT_TRUE(run.outcome.rfind("Done. CPU went from ", 0) == 0 || run.outcome.rfind("CPU is still at ", 0) == 0)
        << run.outcome;
    EXPECT_EQ(run.outcome.find("Still open"), std::string::npos) << run.outcome;
    EXPECT_GE(run.after, 9.9);
    EXPECT_LT(run.after, 20);
    EXPECT_FALSE(run.stillListed(closeId_));
    EXPECT_TRUE(run.stillListed(keepId_));
}

} // namespace
} // namespace tarvolo
#endif
