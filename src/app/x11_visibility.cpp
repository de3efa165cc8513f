/*
 * Tracks, for each watched native window on the program's X11 connection, whether the server last
 * reported it fully obscured. forApplication builds one only on Qt's xcb platform; the constructor
 * then registers it as a native event filter on the application, and the destructor removes it if
 * the application still exists. watch adds the visibility event to a window's event mask and
 * enters it in the map; nativeEventFilter updates the entry on each VisibilityNotify and drops it
 * on DestroyNotify, and covered only reads the map. Built without libxcb, nothing is watched and
 * covered is always false.
 */
#include "app/x11_visibility.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef TARVOLO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tarvolo {

#ifdef TARVOLO_HAVE_XCB

X11Visibility::X11Visibility(xcb_connection_t* c) : c_(c) { QCoreApplication::instance()->installNativeEventFilter(this); }

X11Visibility::~X11Visibility()
{
    if (auto* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

std::unique_ptr<X11Visibility> X11Visibility::forApplication()
{
    // qGuiApp is null when no QGuiApplication exists, and the native interface is null on any
    // platform other than xcb.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    return std::unique_ptr<X11Visibility>(new X11Visibility(x11->connection()));
}

void X11Visibility::watch(QWindow* w)
{
    if (!w || !w->handle())
        return;
    const auto id = static_cast<xcb_window_t>(w->winId());
    // A window already in the map returns before any server round trip, so repeated calls cost
    // nothing.
    if (covered_.count(id))
        return;
    // Adds to the events Qt's own connection already asks for this window; replacing them would
    // cut Qt off from its input and exposure events.
    auto* attrs = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, id), nullptr);
    if (!attrs)
        return;
    const std::uint32_t mask = attrs->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    free(attrs);
    xcb_change_window_attributes(c_, id, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c_);
    // Counts as uncovered until the server's first VisibilityNotify for it arrives.
    covered_[id] = false;
}

bool X11Visibility::covered(const QWindow* w) const
{
    if (!w || !w->handle())
        return false;
    auto it = covered_.find(static_cast<std::uint32_t>(w->winId()));
    return it != covered_.end() && it->second;
}

bool X11Visibility::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    // The high bit of response_type marks an event sent by another client; masking it lets such
    // events count as their kind.
    switch (e->response_type & 0x7f) {
    case XCB_VISIBILITY_NOTIFY: {
        const auto* v = reinterpret_cast<const xcb_visibility_notify_event_t*>(e);
        // Events for unwatched windows are ignored, and partially obscured counts as not covered.
        if (auto it = covered_.find(v->window); it != covered_.end())
            it->second = v->state == XCB_VISIBILITY_FULLY_OBSCURED;
        break;
    }
    case XCB_DESTROY_NOTIFY:
        covered_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window);
        break;
    default:
        break;
    }
    return false; // Qt sees every event as before
}

#else // built without libxcb: nothing to ask

X11Visibility::X11Visibility(xcb_connection_t* c) : c_(c) {}
X11Visibility::~X11Visibility() = default;
std::unique_ptr<X11Visibility> X11Visibility::forApplication() { return nullptr; }
void X11Visibility::watch(QWindow*) {}
bool X11Visibility::covered(const QWindow*) const { return false; }
bool X11Visibility::nativeEventFilter(const QByteArray&, void*, qintptr*) { return false; }

#endif

} // namespace tarvolo
