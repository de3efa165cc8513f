// End to end: where the real program's window lands under Xvfb with a window manager, frame and
// all, on screens smaller and larger than the window it asks for.
#include "support/fixture_tree.h"
#include "support/run_program.h"
#include "support/test_children.h"
#include "support/x11_session.h"

#include <QRect>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace tarvolo {
namespace {

#if __has_include(<xcb/xcb.h>)
// The frame of the managed window titled `title` on the root window's coordinates: the window
// with the borders the window manager says it drew. None until the window is managed and framed.
std::optional<QRect> frameOf(const std::string& display, const std::string& title)
{
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    std::optional<QRect> frame;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_atom_t clients = test::internAtom(c, "_NET_CLIENT_LIST");
        const std::string list = test::windowProperty(c, root, clients, XCB_ATOM_WINDOW);
        const xcb_atom_t name = test::internAtom(c, "_NET_WM_NAME"), utf8 = test::internAtom(c, "UTF8_STRING");
        const xcb_atom_t extents = test::internAtom(c, "_NET_FRAME_EXTENTS");
        for (std::size_t i = 0; i + sizeof(xcb_window_t) <= list.size() && !frame; i += sizeof(xcb_window_t)) {
            xcb_window_t w = 0;
            std::memcpy(&w, list.data() + i, sizeof w);
            const std::string e = test::windowProperty(c, w, extents, XCB_ATOM_CARDINAL);
            if (test::windowProperty(c, w, name, utf8) != title || e.size() != 4 * sizeof(uint32_t))
                continue;
            uint32_t m[4]; // left, right, top, bottom
            std::memcpy(m, e.data(), sizeof m);
            auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
            auto* t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
            if (g && t)
                frame = QRect(t->dst_x - static_cast<int>(m[0]), t->dst_y - static_cast<int>(m[2]),
                              g->width + static_cast<int>(m[0] + m[1]), g->height + static_cast<int>(m[2] + m[3]));
            std::free(g);
            std::free(t);
        }
    }
    xcb_disconnect(c);
    return frame;
}

std::string text(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
           std::to_string(r.y());
}

// A window manager that puts the window where it was asked sends no move event, and tells its
// frame's size only after mapping it: on a laptop screen the title bar was left above the top.
TEST(WindowPlacement, TheWholeFrameIsOnScreenWithTheTitleBarReachable)
{
    if (!test::X11Session::available())
        GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup --tests)";
    const std::string program = test::programPath();
    if (!std::filesystem::exists(program))
        GTEST_SKIP() << "the program is not built here";
    for (const QRect screen : {QRect(0, 0, 1366, 768), QRect(0, 0, 1280, 1024), QRect(0, 0, 1920, 1080)}) {
        SCOPED_TRACE(text(screen));
        test::X11Session x11;
        ASSERT_NO_FATAL_FAILURE(x11.start(std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24"));
        test::FixtureTree config;
        pid_t pid = test::spawn({program}, {"DISPLAY=" + x11.display(), "QT_QPA_PLATFORM=xcb",
                                            "XDG_CONFIG_HOME=" + config.root()});
        std::optional<QRect> frame;
        // Placed once the window manager has framed it; the program may move it once more then.
        EXPECT_TRUE(test::waitFor([&] { return (frame = frameOf(x11.display(), "Tarvolo")).has_value(); }, 60));
        test::waitFor([&] { return (frame = frameOf(x11.display(), "Tarvolo")) && screen.contains(*frame); }, 60);
        ASSERT_TRUE(frame) << "no framed window titled Tarvolo";
        EXPECT_TRUE(screen.contains(*frame)) << "frame " << text(*frame);
        // Nothing moves it later: the person's own moves are theirs.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_EQ(frameOf(x11.display(), "Tarvolo"), frame);
        test::endChild(pid);
    }
}
#endif

} // namespace
} // namespace tarvolo
