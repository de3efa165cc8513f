/*
 * Finds and closes desktop windows by process id on an X11 display through libxcb, or reports
 * nothing when built without xcb. connect opens the display, picks the screen's root, checks the
 * X-Resource extension and interns the needed atoms once into a Connection that every later query
 * uses. A window's pid comes from the server's X-Resource client ids when available. Otherwise it
 * comes from _NET_WM_PID, and only when WM_CLIENT_MACHINE matches this host. Top-level windows
 * come from _NET_CLIENT_LIST or, when that is absent, from the root's viewable children. Any
 * failure in connect yields a NoDesktopWindows instead.
 */
#include "platform/linux/x11_windows.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tarvolo {

// True when WAYLAND_DISPLAY is non-empty or the session type is exactly "wayland".
bool X11Windows::waylandSession()
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return (wayland && *wayland) || (type && std::strcmp(type, "wayland") == 0);
}

} // namespace tarvolo

#ifdef TARVOLO_HAVE_XCB
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <unistd.h>

namespace tarvolo {

struct X11Windows::Connection {
    // Null until connect sets it; the destructor disconnects only a non-null connection.
    xcb_connection_t* conn = nullptr;
    xcb_window_t root = 0;
    bool hasRes = false;
    std::string host;
    // An atom stays 0 when interning fails, and cards treats a 0 property as missing.
    xcb_atom_t activeWindow = 0, clientList = 0, closeWindow = 0, supported = 0, wmPid = 0, protocols = 0,
               deleteWindow = 0;

    ~Connection()
    {
        if (conn)
            xcb_disconnect(conn);
    }
    bool ok() const { return conn && !xcb_connection_has_error(conn); }

    xcb_atom_t atom(const char* name)
    {
        // Interns with only_if_exists 0, so the atom is created if needed; a failed reply gives 0.
        auto cookie = xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::char_traits<char>::length(name)), name);
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(conn, cookie, nullptr);
        xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }

    // A property as 32-bit items, or as bytes for 8-bit ones; empty when missing.
    std::vector<std::uint32_t> cards(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type)
    {
        std::vector<std::uint32_t> out;
        if (!prop)
            return out;
        // Asks for at most 4096 four-byte units. Only format-32 replies are copied, with the byte
        // length divided by 4 giving the item count.
        auto cookie = xcb_get_property(conn, 0, w, prop, type, 0, 4096);
        xcb_get_property_reply_t* r = xcb_get_property_reply(conn, cookie, nullptr);
        if (r && r->format == 32) {
            auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
            out.assign(v, v + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return out;
    }

    std::string text(xcb_window_t w, xcb_atom_t prop)
    {
        std::string out;
        // Accepts any type, up to 1024 four-byte units. Only 8-bit data is kept, and trailing NULs
        // are stripped so it compares equal to the host name.
        auto cookie = xcb_get_property(conn, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
        xcb_get_property_reply_t* r = xcb_get_property_reply(conn, cookie, nullptr);
        if (r && r->format == 8) {
            auto* v = static_cast<const char*>(xcb_get_property_value(r));
            out.assign(v, static_cast<std::size_t>(xcb_get_property_value_length(r)));
            while (!out.empty() && out.back() == '\0')
                out.pop_back();
        }
        std::free(r);
        return out;
    }

    std::optional<std::int32_t> pidOf(xcb_window_t w)
    {
        if (!w)
            return std::nullopt;
        if (hasRes) {
            // The server knows which local process owns the window; nothing the client claims.
            xcb_res_client_id_spec_t query{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            auto cookie = xcb_res_query_client_ids(conn, 1, &query);
            xcb_res_query_client_ids_reply_t* r = xcb_res_query_client_ids_reply(conn, cookie, nullptr);
            std::optional<std::int32_t> pid;
            if (r) {
                for (auto it = xcb_res_query_client_ids_ids_iterator(r); it.rem; xcb_res_client_id_value_next(&it))
                    if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && it.data->length >= 4) {
                        std::uint32_t v = *xcb_res_client_id_value_value(it.data);
                        // Zero and values beyond the int32 range are rejected so the cast keeps a
                        // positive pid.
                        if (v > 0 && v <= 0x7fffffff)
                            pid = static_cast<std::int32_t>(v);
                    }
                std::free(r);
            }
            if (pid)
                return pid;
        }
        // _NET_WM_PID is what the client says; it means our pid namespace only on this machine.
        auto pids = cards(w, wmPid, XCB_ATOM_CARDINAL);
        // The pid is accepted only when it is non-zero, fits in int32, and the window's client
        // machine equals this host's name.
        if (pids.empty() || pids[0] == 0 || pids[0] > 0x7fffffff || text(w, XCB_ATOM_WM_CLIENT_MACHINE) != host)
            return std::nullopt;
        return static_cast<std::int32_t>(pids[0]);
    }

    std::vector<xcb_window_t> topLevels()
    {
        // Limited to 4096 windows by the cap in cards.
        auto listed = cards(root, clientList, XCB_ATOM_WINDOW);
        if (!listed.empty())
            return {listed.begin(), listed.end()};
        // No window manager keeps a list: the mapped children of the root.
        std::vector<xcb_window_t> out;
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(conn, xcb_query_tree(conn, root), nullptr);
        if (!t)
            return out;
        xcb_window_t* kids = xcb_query_tree_children(t);
        for (int i = 0; i < xcb_query_tree_children_length(t); ++i) {
            auto* a = xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, kids[i]), nullptr);
            // Override-redirect windows and unmapped ones are skipped.
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect)
                out.push_back(kids[i]);
            std::free(a);
        }
        std::free(t);
        return out;
    }

    // True when the root's _NET_SUPPORTED lists _NET_CLOSE_WINDOW.
    bool managerCloses()
    {
        for (auto a : cards(root, supported, XCB_ATOM_ATOM))
            if (a == closeWindow)
                return true;
        return false;
    }

    bool close(xcb_window_t w, bool viaManager)
    {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        if (viaManager) {
            // The manager route sends _NET_CLOSE_WINDOW to the root with substructure masks, and
            // the message names the window to close.
            ev.type = closeWindow;
            ev.data.data32[0] = XCB_CURRENT_TIME;
            ev.data.data32[1] = 2; // on the user's behalf, like a pager or taskbar
            xcb_send_event(conn, 0, root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                           reinterpret_cast<const char*>(&ev));
            return true;
        }
        // Without the manager route, a window is asked only if its WM_PROTOCOLS lists
        // WM_DELETE_WINDOW; otherwise nothing is sent and false is returned.
        bool deletable = false;
        for (auto a : cards(w, protocols, XCB_ATOM_ATOM))
            deletable = deletable || a == deleteWindow;
        if (!deletable)
            return false;
        ev.type = protocols;
        ev.data.data32[0] = deleteWindow;
        ev.data.data32[1] = XCB_CURRENT_TIME;
        // Sent straight to the window with an empty event mask, which delivers it to the client
        // that created the window.
        xcb_send_event(conn, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        return true;
    }
};

X11Windows::X11Windows(std::unique_ptr<Connection> c, bool wholeSession) : c_(std::move(c)), wholeSession_(wholeSession)
{
}
X11Windows::~X11Windows() = default;

std::shared_ptr<DesktopWindows> X11Windows::connect(const std::string& display)
{
    // An empty name falls back to $DISPLAY; with neither there is no display to open.
    std::string name = display;
    if (name.empty()) {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d)
            return std::make_shared<NoDesktopWindows>();
        name = d;
    }
    auto c = std::make_unique<Connection>();
    int screenNo = 0;
    c->conn = xcb_connect(name.c_str(), &screenNo);
    if (!c->ok())
        return std::make_shared<NoDesktopWindows>();
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c->conn));
    // Steps the roots iterator to the screen number xcb_connect chose; a screen past the end gives
    // NoDesktopWindows.
    for (int i = 0; i < screenNo && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return std::make_shared<NoDesktopWindows>();
    c->root = it.data->root;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c->conn, &xcb_res_id);
    if (ext && ext->present) {
        auto* v = xcb_res_query_version_reply(c->conn, xcb_res_query_version(c->conn, 1, 2), nullptr);
        // Client-id queries need X-Resource 1.2 or later; an older server leaves hasRes false, so
        // pids come from _NET_WM_PID.
        c->hasRes = v && (v->server_major > 1 || (v->server_major == 1 && v->server_minor >= 2));
        std::free(v);
    }
    char host[256] = {};
    // One byte short of the buffer, so the name stays NUL-terminated even when truncated.
    if (::gethostname(host, sizeof host - 1) == 0)
        c->host = host;
    c->activeWindow = c->atom("_NET_ACTIVE_WINDOW");
    c->clientList = c->atom("_NET_CLIENT_LIST");
    c->closeWindow = c->atom("_NET_CLOSE_WINDOW");
    c->supported = c->atom("_NET_SUPPORTED");
    c->wmPid = c->atom("_NET_WM_PID");
    c->protocols = c->atom("WM_PROTOCOLS");
    c->deleteWindow = c->atom("WM_DELETE_WINDOW");
    // Checked again after the atom round trips, since a broken connection makes them return 0
    // without another signal.
    if (!c->ok())
        return std::make_shared<NoDesktopWindows>();
    // wholeSession is false in a Wayland session, and windowOwners then returns nullopt.
    return std::shared_ptr<DesktopWindows>(new X11Windows(std::move(c), !waylandSession()));
}

std::optional<std::int32_t> X11Windows::activePid()
{
    if (!c_->ok())
        return std::nullopt;
    // Reads _NET_ACTIVE_WINDOW on the root and uses only its first item.
    auto w = c_->cards(c_->root, c_->activeWindow, XCB_ATOM_WINDOW);
    if (w.empty())
        return std::nullopt;
    return c_->pidOf(w[0]);
}

int X11Windows::closeWindowsOf(const std::set<std::int32_t>& pids)
{
    if (!c_->ok() || pids.empty())
        return 0;
    // Decided once per call and used for every window closed.
    const bool viaManager = c_->managerCloses();
    int asked = 0;
    for (xcb_window_t w : c_->topLevels()) {
        auto pid = c_->pidOf(w);
        // Counts the windows asked to close, not the windows that actually closed.
        if (pid && pids.count(*pid) && c_->close(w, viaManager))
            ++asked;
    }
    // Flushes so the queued client messages reach the server before returning.
    xcb_flush(c_->conn);
    return asked;
}

std::optional<std::set<std::int32_t>> X11Windows::windowOwners()
{
    // nullopt, unlike an empty set, means the owners are not known for the whole session.
    if (!c_->ok() || !wholeSession_)
        return std::nullopt;
    std::set<std::int32_t> owners;
    for (xcb_window_t w : c_->topLevels())
        if (auto pid = c_->pidOf(w))
            owners.insert(*pid);
    return owners;
}

} // namespace tarvolo

#else // built without libxcb: no display server to ask

namespace tarvolo {
// Without libxcb, every entry point reports nothing: connect hands back NoDesktopWindows and the
// rest return nullopt or zero.
struct X11Windows::Connection {};
X11Windows::X11Windows(std::unique_ptr<Connection> c, bool wholeSession) : c_(std::move(c)), wholeSession_(wholeSession)
{
}
X11Windows::~X11Windows() = default;
std::shared_ptr<DesktopWindows> X11Windows::connect(const std::string&)
{
    return std::make_shared<NoDesktopWindows>();
}
std::optional<std::int32_t> X11Windows::activePid() { return std::nullopt; }
int X11Windows::closeWindowsOf(const std::set<std::int32_t>&) { return 0; }
std::optional<std::set<std::int32_t>> X11Windows::windowOwners() { return std::nullopt; }
} // namespace tarvolo

#endif
