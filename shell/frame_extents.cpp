/*
 * Learns a window's decoration widths before it is mapped, under X11 only. Once the manager lists
 * the request in _NET_SUPPORTED, it returns extents already set. Otherwise it sends
 * _NET_REQUEST_FRAME_EXTENTS to the root window and polls the property until it appears or the
 * wait runs out. Builds without XCB, other platform names and a missing connection all give
 * nothing.
 */
#include "frame_extents.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef TAVRIN_HAVE_XCB
#include <QDeadlineTimer>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace platform {

#ifdef TAVRIN_HAVE_XCB
namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    // Gives XCB_ATOM_NONE when the server sends no reply; the reply is freed here, and freeing
    // null does nothing.
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// Whether the running window manager lists `wanted` in _NET_SUPPORTED.
bool supported(xcb_connection_t *c, xcb_window_t root, xcb_atom_t wanted)
{
    const xcb_atom_t list = atom(c, "_NET_SUPPORTED");
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, list, XCB_ATOM_ATOM, 0, 4096), nullptr);
    bool found = false;
    if (r && r->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(r));
        const int n = xcb_get_property_value_length(r) / 4;
        for (int i = 0; i < n && !found; ++i)
            found = atoms[i] == wanted;
    }
    std::free(r);
    return found;
}

// _NET_FRAME_EXTENTS of the window once the manager has set it: left,
// right, top, bottom.
std::optional<QMargins> readExtents(xcb_connection_t *c, xcb_window_t w, xcb_atom_t extents)
{
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<QMargins> m;
    // Exactly four 32-bit values are required; an absent or shorter property means the extents are
    // not known yet.
    if (r && r->format == 32 && xcb_get_property_value_length(r) == 16) {
        const auto *v = static_cast<const std::uint32_t *>(xcb_get_property_value(r));
        // The property order is left, right, top, bottom, while QMargins takes left, top, right,
        // bottom: values 4, 4, 28, 4 give QMargins(4, 28, 4, 4).
        m = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    std::free(r);
    return m;
}

} // namespace
#endif

std::optional<QMargins> frameExtentsBeforeShow(QWidget *window, int waitMs)
{
#ifdef TAVRIN_HAVE_XCB
    // The EWMH request _NET_REQUEST_FRAME_EXTENTS: the manager answers by
    // setting _NET_FRAME_EXTENTS on the still unmapped window.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return std::nullopt;
    const xcb_window_t w = xcb_window_t(window->winId());
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    if (!screen || request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || !supported(c, screen->root, request))
        return std::nullopt;
    // The manager may have set the property already, and then no request is sent.
    if (auto known = readExtents(c, w, extents))
        return known;

    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = request;
    // Sent to the root window with the substructure masks, which is how EWMH client messages reach
    // the window manager.
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&ev));
    xcb_flush(c);
    // The answer is a property change; reading the property until it is
    // there leaves the toolkit's own event handling alone.
    const QDeadlineTimer deadline(waitMs);
    // The do-while reads at least once, even when waitMs is zero; each miss sleeps 2 ms.
    do {
        if (auto m = readExtents(c, w, extents))
            return m;
        QThread::msleep(2);
    } while (!deadline.hasExpired());
    return std::nullopt;
#else
    Q_UNUSED(window);
    Q_UNUSED(waitMs);
    return std::nullopt;
#endif
}

} // namespace platform
