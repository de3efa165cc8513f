// End to end under Xvfb with a window manager: the program starts with --show-relief next to two
// small windowed programs this test starts; the sheet lists both; the test ticks only one of them
// and presses Return; that one is closed politely (it exits on the window manager's close request)
// and ten seconds later the outcome replaces the progress text. The other keeps running.
//
// The program runs in a child: this test binary started again with TARVOLO_TEST_RELIEF, which
// composes the real window (runWindow) on the Xvfb display and reports what the sheet shows.
#if __has_include(<xcb/xcb.h>)
#include "app/command_line.h"
#include "app/composition_root.h"
#include "app/window_app.h"
#include "platform/system_root.h"
#include "ui/sheet/relief_row.h"
#include "ui/sheet/relief_sheet.h"

#include "support/fixture_tree.h"
#include "support/x11_session.h"
#include "support/x11_test_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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

// --- child 1: a window that closes when the window manager asks it to (support/x11_test_window.h) ---

// --- child 2: the program's window; ticks only TARVOLO_TEST_CLOSE_ID, presses Return, reports ---

int runProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvolo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvolo"));
    const std::string target = std::getenv("TARVOLO_TEST_CLOSE_ID");
    const std::string others = std::getenv("TARVOLO_TEST_OTHER_ID");
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    bool pressed = false;
    qint64 pressedAt = 0;
    std::string progress;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ReliefSheet* sheet = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<ReliefSheet*>(w); s && s->isVisible())
                sheet = s;
        if (clock.elapsed() > 45000) {
            std::printf("timeout\n");
            QApplication::exit(5);
            return;
        }
        if (!sheet)
            return;
        if (!pressed) {
            // Wait until the sheet lists both of the test's windows.
            bool seenTarget = false, seenOther = false;
            for (ReliefRow* r : sheet->rows()) {
                seenTarget = seenTarget || r->id() == target;
                seenOther = seenOther || r->id() == others;
            }
            if (!seenTarget || !seenOther)
                return;
            // Only the test's own window is ticked: nothing else on this machine is closed.
            for (ReliefRow* r : sheet->rows()) {
                std::printf("row %s\n", r->id().c_str());
                if (r->ticked() != (r->id() == target))
                    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(r->width() / 2, r->height() / 2));
            }
            std::printf("button %s\n", qPrintable(sheet->closeButton()->text()));
            QTest::keyClick(sheet, Qt::Key_Return);
            pressed = true;
            pressedAt = clock.elapsed();
            progress = sheet->resultText().toStdString();
            std::printf("progress %s\n", progress.c_str());
            std::fflush(stdout);
            return;
        }
        const std::string now = sheet->resultText().toStdString();
        if (now != progress) {
            std::printf("outcome %.1f %s\n", (clock.elapsed() - pressedAt) / 1000.0, now.c_str());
            for (ReliefRow* r : sheet->rows())
                std::printf("left %s\n", r->id().c_str());
            std::fflush(stdout);
            QApplication::exit(0);
        }
    });
    poll.start(100);
    CommandLine cl;
    cl.showRelief = true;
    CompositionRoot wiring(cl);
    return runWindow(wiring, cl);
}

const int childHook = [] {
    if (std::getenv("TARVOLO_TEST_WINDOW"))
        std::_Exit(test::runTestWindow({}));
    if (std::getenv("TARVOLO_TEST_RELIEF")) {
        static int argc = 1;
        static char name[] = "tarvolo";
        static char* argv[] = {name, nullptr};
        std::fflush(stdout);
        std::_Exit(runProgram(argc, argv));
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
    std::ifstream in(outFile);
    std::vector<std::string> rows, left;
    std::string button, progress, outcome, line;
    double after = 0;
    while (std::getline(in, line)) {
        if (line.rfind("row ", 0) == 0)
            rows.push_back(line.substr(4));
        else if (line.rfind("left ", 0) == 0)
            left.push_back(line.substr(5));
        else if (line.rfind("button ", 0) == 0)
            button = line.substr(7);
        else if (line.rfind("progress ", 0) == 0)
            progress = line.substr(9);
        else if (line.rfind("outcome ", 0) == 0) {
            std::istringstream o(line.substr(8));
            o >> after;
            std::getline(o >> std::ws, outcome);
        }
    }
    auto has = [](const std::vector<std::string>& v, const std::string& id) {
        return std::find(v.begin(), v.end(), id) != v.end();
    };
    EXPECT_TRUE(has(rows, closeId_) && has(rows, keepId_));
    EXPECT_EQ(button, "Close 1 selected");
    EXPECT_EQ(progress, "Closing 1 app\u2026 measuring the result.");
    // The closed window went on the close request alone: it exits with status 0.
    EXPECT_TRUE(ended(close_, 5)) << "the ticked window is still open";
    EXPECT_FALSE(ended(keep_, 0)) << "the unticked window was closed";
    EXPECT_EQ(outcome.rfind("Done. CPU went from ", 0), 0u) << outcome;
    EXPECT_EQ(outcome.find("Still open"), std::string::npos) << outcome;
    EXPECT_GE(after, 9.9);
    EXPECT_LT(after, 20);
    EXPECT_FALSE(has(left, closeId_));
    EXPECT_TRUE(has(left, keepId_));
}

} // namespace
} // namespace tarvolo
#endif
