#include "app/window_shortcuts.h"
#include "app/window_size.h"

#include "support/widgets_app.h"

#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvolo;

TEST(WindowSize, StoredTextReadsBackOrIsIgnored)
{
    EXPECT_EQ(WindowSize::parse("1080x900"), QSize(1080, 900));
    EXPECT_EQ(WindowSize::parse(WindowSize::text(QSize(1234, 777))), QSize(1234, 777));
    for (const char* bad : {"", "x", "1080", "1080x", "x900", "1080X900", "1080x900x2", "-1080x900", "99x900",
                            "1080x20001", "1080.5x900", " 1080x900", "99999999999x900", "1080,900"})
        EXPECT_FALSE(WindowSize::parse(bad)) << bad;
}

TEST(WindowSize, FitKeepsWindowAndFrameInsideTheFreeArea)
{
    const QMargins frame(4, 34, 4, 4);
    const QSize minimum(960, 722);
    const struct {
        QRect available;
        QSize wanted;
        QRect placed;
    } cases[] = {
        // Room to spare: as wanted, centred.
        {{0, 0, 1920, 1050}, {1080, 900}, {4 + 416, 34 + 56, 1080, 900}},
        // A laptop screen under a top panel: the height gives way to the frame.
        {{0, 32, 1366, 736}, {1080, 900}, {4 + 139, 32 + 34, 1080, 698}},
        // A second monitor to the right.
        {{1920, 0, 1280, 1024}, {1080, 900}, {1920 + 4 + 96, 34 + 43, 1080, 900}},
        // A stored size below the minimum comes back to it; one larger than the room shrinks.
        {{0, 0, 1920, 1050}, {400, 300}, {4 + 476, 34 + 145, 960, 722}},
        {{0, 0, 1920, 1050}, {5000, 4000}, {4, 34, 1912, 1012}},
        // Narrower than the minimum: the width stays, starting at the left edge.
        {{0, 0, 800, 600}, {1080, 900}, {4, 34, 960, 562}},
    };
    for (const auto& c : cases) {
        const QRect got = WindowSize::fit(c.available, frame, c.wanted, minimum);
        EXPECT_EQ(got, c.placed) << c.available.width() << "x" << c.available.height();
        if (c.available.width() >= minimum.width() + 8)
            EXPECT_TRUE(c.available.contains(got.marginsAdded(frame))) << c.available.width();
    }
}

namespace {

struct Window {
    explicit Window(QSize minimum)
    {
        test::widgetsApp();
        auto* inside = new QWidget;
        inside->setMinimumSize(minimum);
        w.setCentralWidget(inside);
    }
    QMainWindow w;
    MemorySettings settings;
};

} // namespace

TEST(WindowSize, OpensAtTheStoredSizeAndStoresItOnClose)
{
    Window win({200, 150});
    win.settings.values["windowSize"] = "500x400";
    WindowSize::manage(win.w, win.settings);
    EXPECT_EQ(win.w.size(), QSize(500, 400));
    win.w.show();
    win.w.resize(640, 480);
    win.w.close();
    EXPECT_EQ(win.settings.values.at("windowSize"), "640x480");
}

TEST(WindowSize, CorruptOrHugeStoredSizesStillFitTheScreen)
{
    for (const char* stored : {"garbage", "30000x30000", "5000x5000"}) {
        Window win({200, 150});
        win.settings.values["windowSize"] = stored;
        WindowSize::manage(win.w, win.settings);
        const QRect room = win.w.screen()->availableGeometry();
        EXPECT_LE(win.w.width(), room.width()) << stored;
        EXPECT_LE(win.w.height(), room.height() - 30) << stored; // a title bar's room left
    }
    // Taller than the screen's free area: the minimum gives way so the window fits.
    Window tall({200, 3000});
    WindowSize::manage(tall.w, tall.settings);
    EXPECT_LE(tall.w.height(), tall.w.screen()->availableGeometry().height());
}

TEST(WindowShortcuts, CtrlWClosesAndCtrlQClosesEverything)
{
    test::widgetsApp();
    QMainWindow window, other;
    addWindowShortcuts(window);
    other.show();
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(other.isVisible());

    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Quit closes every window of the program, not only the one it was pressed in.
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(other.isVisible());
}
