// End to end: the real program under a headless Wayland compositor (weston) and under Xvfb with a
// window manager, watched from outside. It prints "paused" and "resumed" as its display stops and
// starts (TARVOLO_TRACE_PAUSE), and can be told to minimise its own window after a while
// (TARVOLO_MINIMISE_AFTER), as a person would: under Wayland it is never told that it was.
#include "app/qt_window_services.h"
#include "platform/system_root.h"

#include "support/fixture_tree.h"
#include "support/run_program.h"
#include "support/test_children.h"
#include "support/wayland_session.h"
#include "support/x11_session.h"
#include "support/x11_test_window.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace tarvolo {
namespace {

#if __has_include(<xcb/xcb.h>)
// A window that fills the screen above every other, until the test ends it.
const int coverHook = [] {
    if (std::getenv("TARVOLO_TEST_COVER")) {
        test::TestWindow w;
        w.cover = true;
        std::_Exit(test::runTestWindow(w));
    }
    return 0;
}();
#endif

// A window that never repaints by itself, asked about once a (half-second) tick: shown, then
// minimised. Prints "visible" and "hidden" as the answer changes.
int runStillWindow()
{
    static int argc = 1;
    static char name[] = "still";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QWidget window;
    window.resize(400, 300);
    QtWindowServices services;
    services.setWindow(&window);
    window.show();
    std::optional<bool> last;
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const bool visible = services.anyVisible();
        ++ticks;
        if (visible != last) {
            std::printf("%s at tick %d\n", visible ? "visible" : "hidden", ticks);
            std::fflush(stdout);
        }
        last = visible;
        if (ticks == 6)
            window.showMinimized();
        if (ticks == 40 || (!visible && ticks > 6))
            app.quit();
    });
    tick.start(500);
    return app.exec();
}

const int stillHook = [] {
    if (std::getenv("TARVOLO_TEST_STILL_WINDOW"))
        std::_Exit(runStillWindow());
    return 0;
}();

const std::string program = test::programPath();

// Whether the program's last word on its display was "paused" (nothing said: it is not).
bool pausedNow(const test::ChildLines& err)
{
    bool paused = false;
    for (const auto& line : err.seen) {
        if (line.rfind("paused", 0) == 0)
            paused = true;
        else if (line.rfind("resumed", 0) == 0)
            paused = false;
    }
    return paused;
}

// The program at a one-second tick with its own settings, tracing its first frame and its pauses.
struct Program {
    explicit Program(std::vector<std::string> env)
    {
        config.write("Tarvolo/Tarvolo.ini", "[General]\nrefresh=1\nappearance=light\n");
        env.push_back("XDG_CONFIG_HOME=" + config.root());
        env.push_back("TARVOLO_TRACE_STARTUP=1");
        env.push_back("TARVOLO_TRACE_PAUSE=1");
        pid = test::spawn({program}, env, -1, {}, -1, err.writeEnd());
        err.started();
    }
    ~Program() { test::endChild(pid); }
    test::FixtureTree config;
    test::ChildLines err;
    pid_t pid = 0;
};

// weston's own picture of its screen; empty when it could not take one.
QImage screenshot(const test::WestonSession& weston)
{
    test::ScratchDir dir("tarvolo-shot");
    std::vector<std::string> env = weston.env();
    pid_t p = test::spawn({"/bin/sh", "-c", "cd \"$1\" && exec weston-screenshooter", "sh", dir.path()}, env);
    if (!test::reap(p, 20))
        test::endChild(p);
    for (const auto& f : std::filesystem::directory_iterator(dir.path()))
        if (f.path().extension() == ".png")
            return QImage(QString::fromStdString(f.path().string()));
    return {};
}

double changedShare(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return 0;
    QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    long changed = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            changed += x.pixel(col, row) != y.pixel(col, row);
    return static_cast<double>(changed) / (x.width() * x.height());
}

TEST(WindowVisibility, UnderWestonTheWindowPaintsAndPausesOnceMinimised)
{
    if (!test::WestonSession::available())
        GTEST_SKIP() << "needs weston (scripts/setup --tests)";
    if (!std::filesystem::exists(program))
        GTEST_SKIP() << "the program is not built here";
    const bool shots = test::onPath("weston-screenshooter");
    test::WestonSession weston;
    ASSERT_NO_FATAL_FAILURE(weston.start(shots));
    const QImage empty = shots ? screenshot(weston) : QImage();

    auto env = weston.env();
    env.insert(env.end(), {"QT_QPA_PLATFORM=wayland", "TARVOLO_MINIMISE_AFTER=6"});
    Program p(env);
    ASSERT_TRUE(p.err.waitFor("first frame:", 60)) << p.err.text();
    // Shown: its frames come back from the compositor, so it is not paused when minimised (a tick
    // before the first frame, or a frame late on a loaded machine, may pause it for a tick).
    ASSERT_TRUE(p.err.waitFor("minimised", 60)) << p.err.text();
    EXPECT_FALSE(pausedNow(p.err)) << "paused while shown:\n" << p.err.text();
    if (shots) {
        // The picture on the compositor's screen is the window's: most of the screen changed.
        EXPECT_GT(changedShare(empty, screenshot(weston)), 0.3);
    }
    // Minimised, nothing tells the program; its frames stop coming back, and it pauses.
    EXPECT_TRUE(p.err.waitFor("paused", 20)) << p.err.text();
}

TEST(WindowVisibility, UnderWestonAWindowThatPaintsNothingNewStillCountsAsHiddenOnceMinimised)
{
    if (!test::WestonSession::available())
        GTEST_SKIP() << "needs weston (scripts/setup --tests)";
    test::WestonSession weston;
    ASSERT_NO_FATAL_FAILURE(weston.start());
    const std::string self = std::filesystem::read_symlink(SystemRoot{}.proc("self/exe")).string();
    test::ChildLines out;
    auto env = weston.env();
    env.insert(env.end(), {"QT_QPA_PLATFORM=wayland", "TARVOLO_TEST_STILL_WINDOW=1"});
    pid_t still = test::spawn({self}, env, out.writeEnd());
    out.started();
    auto visible = out.waitFor("visible", 30);
    ASSERT_TRUE(visible) << out.text();
    EXPECT_EQ(*visible, "visible at tick 1");
    // Minimised at tick 6: the frame asked for at that tick never comes back.
    auto hidden = out.waitFor("hidden", 30);
    EXPECT_TRUE(hidden && (*hidden == "hidden at tick 7" || *hidden == "hidden at tick 8")) << out.text();
    EXPECT_TRUE(test::reap(still, 10));
    test::endChild(still);
}

#if __has_include(<xcb/xcb.h>)
TEST(WindowVisibility, UnderXvfbAWindowFullyCoveredByAnotherPausesUntilUncovered)
{
    if (!test::X11Session::available())
        GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup --tests)";
    if (!std::filesystem::exists(program))
        GTEST_SKIP() << "the program is not built here";
    test::X11Session x11;
    ASSERT_NO_FATAL_FAILURE(x11.start("1280x1024x24"));
    Program p({"DISPLAY=" + x11.display(), "QT_QPA_PLATFORM=xcb"});
    ASSERT_TRUE(p.err.waitFor("first frame:", 60)) << p.err.text();
    p.err.waitFor("(three seconds of what it says)", 3);
    EXPECT_FALSE(pausedNow(p.err)) << "paused while shown:\n" << p.err.text();

    const std::string self = std::filesystem::read_symlink(SystemRoot{}.proc("self/exe")).string();
    pid_t cover = test::spawn({self}, {"DISPLAY=" + x11.display(), "TARVOLO_TEST_COVER=1"});
    EXPECT_TRUE(p.err.waitFor("paused", 20)) << p.err.text();
    test::endChild(cover);
    // At once, not at the end of the longer sleep a hidden window takes.
    EXPECT_TRUE(p.err.waitFor("resumed", 10)) << p.err.text();
}
#endif

} // namespace
} // namespace tarvolo
