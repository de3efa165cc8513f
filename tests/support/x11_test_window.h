#pragma once
// A tiny X11 window for end-to-end tests: a test binary starts itself again with an environment
// variable and runs this instead of its tests. It closes when the window manager asks, unless
// told to refuse ("you have unsaved work").
#if __has_include(<xcb/xcb.h>)
#include "support/xcb_props.h"

#include <xcb/xcb.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>

namespace tarvolo::test {

struct TestWindow {
    std::string mode = "polite"; // "polite", "refuse-once" or "stubborn" (also ignores SIGTERM)
    bool named = false;          // a title and WM_CLASS of its own
    bool activate = false;       // asks to be the focused window once on screen
    int busyThreads = 0;         // threads that spin for as long as the window lives
    std::size_t memoryMB = 0;    // memory it holds (touched, so it is resident)
    bool sayCloses = false;      // writes "close" to stdout for every close request
    bool cover = false;          // fills the screen above every managed window (override-redirect)
};

inline int runTestWindow(const TestWindow& o)
{
    const std::string& mode = o.mode;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 3;
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (o.cover) {
        // Above everything the window manager stacks, over the whole screen.
        const std::uint32_t values[] = {s->white_pixel, 1, events};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, s->root, 0, 0, s->width_in_pixels, s->height_in_pixels, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    } else {
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, s->root, 10, 10, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          s->root_visual, XCB_CW_EVENT_MASK, &events);
    }
    const xcb_atom_t protocols = internAtom(c, "WM_PROTOCOLS"), del = internAtom(c, "WM_DELETE_WINDOW");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, protocols, XCB_ATOM_ATOM, 32, 1, &del);
    if (o.named) {
        const std::string title = "tarvolo test " + mode;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        const char cls[] = "tarvolo-test\0Tarvolo-test";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof cls, cls);
    }
    if (mode == "stubborn")
        std::signal(SIGTERM, SIG_IGN);
    std::vector<char> held(o.memoryMB << 20, 1);
    for (std::size_t i = 0; i < held.size(); i += 4096)
        held[i] = static_cast<char>(i);
    static std::atomic<unsigned long> spun{0};
    for (int i = 0; i < o.busyThreads; ++i)
        std::thread([] {
            for (;;)
                spun.fetch_add(1, std::memory_order_relaxed);
        }).detach();
    xcb_map_window(c, w);
    xcb_flush(c);
    bool refused = false;
    const xcb_atom_t activate = internAtom(c, "_NET_ACTIVE_WINDOW");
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
            if (!o.activate) {
                std::free(e);
                continue;
            }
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
        if (o.sayCloses) {
            std::fputs("close\n", stdout);
            std::fflush(stdout);
        }
        if (mode == "stubborn" || (mode == "refuse-once" && !refused)) {
            refused = true; // "you have unsaved work"
            continue;
        }
        xcb_disconnect(c);
        return 0;
    }
}

} // namespace tarvolo::test
#endif
