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

// --- the test's own windowed program: this test binary started again with TARVOLO_TEST_WINDOW ---

int runTestWindow(const std::string& mode)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 3;
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, s->root, 10, 10, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      s->root_visual, XCB_CW_EVENT_MASK, &events);
    auto atom = [&](const char* n) {
        auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(n)), n), nullptr);
        xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    };
    const xcb_atom_t protocols = atom("WM_PROTOCOLS"), del = atom("WM_DELETE_WINDOW");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, protocols, XCB_ATOM_ATOM, 32, 1, &del);
    const std::string title = "tarvolo test " + mode;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    const char cls[] = "tarvolo-test\0Tarvolo-test";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof cls, cls);
    if (mode == "stubborn")
        std::signal(SIGTERM, SIG_IGN);
    xcb_map_window(c, w);
    xcb_flush(c);
    bool refused = false;
    const xcb_atom_t activate = atom("_NET_ACTIVE_WINDOW");
    bool mapped = false;
    for (;;) {
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (!e) {
            if (xcb_connection_has_error(c))
                return 4;
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            // A window manager that is still starting can miss the map request: ask again.
            if (::poll(&p, 1, 500) == 0 && !mapped) {
                xcb_map_window(c, w);
                xcb_flush(c);
            }
            continue;
        }
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            mapped = true;
            // Once on screen, ask to be the focused window as a taskbar click would.
            xcb_client_message_event_t ev{};
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = w;
            ev.type = activate;
            ev.data.data32[0] = 2;
            xcb_send_event(c, 0, s->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                           reinterpret_cast<const char*>(&ev));
            xcb_flush(c);
        }
        const bool closeAsked = (e->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                                reinterpret_cast<xcb_client_message_event_t*>(e)->data.data32[0] == del;
        std::free(e);
        if (!closeAsked)
            continue;
        if (mode == "stubborn" || (mode == "refuse-once" && !refused)) {
            refused = true; // "you have unsaved work"
            continue;
        }
        xcb_disconnect(c);
        return 0;
    }
}

const int windowHook = [] {
    if (const char* mode = std::getenv("TARVOLO_TEST_WINDOW"))
        std::_Exit(runTestWindow(mode));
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
        auto catalog = std::make_shared<DesktopCatalog>(
            XdgDirs::from(xdg_.root() + "/share", {}, xdg_.root() + "/config", {}, "C"));
        LinuxActions::Options ao;
        ao.bus = std::make_shared<FakeSystemdBus>();
        actions_ = std::make_shared<LinuxActions>(ao);
        LinuxRunningApps::Options o;
        o.catalog = catalog;
        o.windows = X11Windows::connect(display_);
        o.signal = [a = actions_](const ProcRef& p, int sig) { a->signal(p, sig); };
        apps_ = std::make_unique<LinuxRunningApps>(o);
        self_ = SystemRoot{}.proc("self/exe");
    }

    void TearDown() override
    {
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
        return spawn({self_}, {"DISPLAY=" + display_, "TARVOLO_TEST_WINDOW=" + mode}, -1,
                     xdg_.root() + "/share/applications/" + id + ".desktop");
    }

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
    EXPECT_FALSE(reap(polite_, 1.0)) << "closed although it refused";
    EXPECT_FALSE(apps_->isTerminated(*polite));
    apps_->terminate(*polite);
    auto status = reap(polite_, 10);
    ASSERT_TRUE(status) << "the second close request did not end it";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "it was signalled, not closed";
    EXPECT_TRUE(apps_->isTerminated(*polite));

    // Polite requests never end the stubborn one; force quit does.
    apps_->terminate(*stubborn);
    EXPECT_FALSE(reap(stubborn_, 1.0));
    apps_->forceTerminate(*stubborn);
    status = reap(stubborn_, 10);
    ASSERT_TRUE(status) << "force quit did not end it";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
    EXPECT_TRUE(apps_->isTerminated(*stubborn));
}

TEST(DesktopWindowsNone, NoDisplayMeansNothingActive)
{
    auto w = X11Windows::connect(":4093"); // no server there
    EXPECT_FALSE(w->activePid());
    EXPECT_EQ(w->closeWindowsOf({1, 2, 3}), 0);
}

} // namespace
} // namespace tarvolo
#endif
