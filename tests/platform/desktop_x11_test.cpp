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

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// --- helpers for the children this test starts, and only those ---

bool waitFor(const std::function<bool()>& ok, double seconds = 20)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (ok())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ok();
}

// Exit status once the child ended within `seconds`; nothing while it still runs. A reaped
// child's pid is cleared so that nothing can signal the pid once it is reused.
std::optional<int> reap(pid_t& pid, double seconds)
{
    std::optional<int> status;
    if (pid <= 0)
        return status;
    waitFor(
        [&] {
            int st = 0;
            if (::waitpid(pid, &st, WNOHANG) == pid)
                status = st;
            return status.has_value();
        },
        seconds);
    if (status)
        pid = 0;
    return status;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            const std::string& launchedFile = {})
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GIO_LAUNCHED", 12) != 0 && std::strncmp(*e, "TARVOLO_TEST", 12) != 0 &&
            std::strncmp(*e, "DISPLAY=", 8) != 0)
            env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    if (!launchedFile.empty())
        env.push_back("GIO_LAUNCHED_DESKTOP_FILE=" + launchedFile);
    char pidVar[64] = "GIO_LAUNCHED_DESKTOP_FILE_PID=";
    std::vector<char*> envp, args;
    for (auto& e : env)
        envp.push_back(e.data());
    if (!launchedFile.empty())
        envp.push_back(pidVar);
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (auto& a : argCopy)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        // As a launcher does it: the hint names the process it started.
        std::snprintf(pidVar + 30, sizeof pidVar - 30, "%d", static_cast<int>(::getpid()));
        ::execvpe(args[0], args.data(), envp.data());
        std::_Exit(127);
    }
    return pid;
}

bool onPath(const char* tool)
{
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    while (from <= p.size()) {
        auto at = p.find(':', from);
        std::string dir = p.substr(from, at == std::string::npos ? std::string::npos : at - from);
        if (::access((dir + "/" + tool).c_str(), X_OK) == 0)
            return true;
        if (at == std::string::npos)
            break;
        from = at + 1;
    }
    return false;
}

bool answers(const std::string& display)
{
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    const bool ok = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return ok;
}

bool managerRunning(const std::string& display)
{
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    bool ok = false;
    if (!xcb_connection_has_error(c)) {
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const char n[] = "_NET_SUPPORTING_WM_CHECK";
        auto* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof n - 1, n), nullptr);
        if (a && a->atom) {
            auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, root, a->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            ok = r && xcb_get_property_value_length(r) == 4;
            std::free(r);
        }
        std::free(a);
    }
    xcb_disconnect(c);
    return ok;
}

class DesktopX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onPath("Xvfb") || !onPath("openbox"))
            GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup --tests)";
        // Other sessions may share the X socket folder, so a display number is free only when
        // nothing answers on it and our server could take it; try a few random ones.
        std::random_device rd;
        for (int attempt = 0; attempt < 10 && display_.empty(); ++attempt) {
            const std::string candidate = ":" + std::to_string(100 + rd() % 800);
            if (answers(candidate))
                continue;
            int fds[2];
            ASSERT_EQ(::pipe(fds), 0);
            xvfb_ = spawn({"Xvfb", candidate, "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen",
                           "0", "640x480x24"},
                          {});
            ::close(fds[1]);
            std::string number;
            pollfd p{fds[0], POLLIN, 0};
            char buf[16];
            while (::poll(&p, 1, 10000) > 0) {
                ssize_t n = ::read(fds[0], buf, sizeof buf);
                if (n <= 0)
                    break;
                number.append(buf, static_cast<std::size_t>(n));
                if (number.find('\n') != std::string::npos)
                    break;
            }
            ::close(fds[0]);
            if (!number.empty() && ":" + number.substr(0, number.find('\n')) == candidate) {
                display_ = candidate;
            } else {
                ::kill(xvfb_, SIGKILL);
                ::waitpid(xvfb_, nullptr, 0);
                xvfb_ = 0;
            }
        }
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
        ASSERT_TRUE(waitFor([&] { return answers(display_); })) << "Xvfb does not answer on " << display_;
        // Started again if it gives up early (a loaded machine can make it miss the display).
        for (int attempt = 0; attempt < 3 && !managerRunning(display_); ++attempt) {
            wm_ = spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display_});
            waitFor([&] { return managerRunning(display_) || reap(wm_, 0); });
        }
        ASSERT_TRUE(managerRunning(display_)) << "openbox did not start on " << display_;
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
        for (pid_t* p : {&polite_, &stubborn_, &wm_, &xvfb_})
            if (*p > 0) {
                ::kill(*p, SIGKILL);
                ::waitpid(*p, nullptr, 0);
                *p = 0;
            }
    }

    pid_t startWindow(const std::string& mode, const std::string& id)
    {
        return spawn({self_}, {"DISPLAY=" + display_, "TARVOLO_TEST_WINDOW=" + mode},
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
    test::FixtureTree xdg_;
    std::string display_, self_, politeId_, stubbornId_;
    pid_t xvfb_ = 0, wm_ = 0, polite_ = 0, stubborn_ = 0;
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
