/*
 * Makes window calls to the X server over Qt's own connection and turns X pixels into Qt's logical
 * coordinates. One call reads where a window lies on the root window, the other marks it to be
 * left out of taskbar and pager; both do nothing useful without X11 and simply return. The two
 * conversions divide by the pixel ratio of the screen they find, and differ in what they do when
 * none matches.
 */
#include "platform/qt/X11WindowCalls.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <cstring>

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

namespace kelvane::platform {

namespace {

struct FreeWindowReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using WindowReplyPointer = std::unique_ptr<Reply, FreeWindowReply>;

// The connection belongs to Qt, so callers use it but must not close it.
xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The 0 lets the server create a missing atom, so XCB_ATOM_NONE here means that the request
// failed.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    WindowReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    if (!reply) return XCB_ATOM_NONE;
    return reply->atom;
}

}  // namespace

std::optional<QRect> x11RootGeometry(const QWindow& window) {
    xcb_connection_t* connection = qtConnection();
    // The handle is checked before winId, which would otherwise create a native window just to
    // measure it.
    if (connection == nullptr || window.handle() == nullptr) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    WindowReplyPointer<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (!geometry) return std::nullopt;
    // The geometry reply gives a position relative to the parent window, such as a tray's.
    // Translating the window's own (0, 0) to the root gives the place on the whole X screen.
    WindowReplyPointer<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr));
    if (!origin) return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

void x11SkipTaskbarAndPager(QWindow& window) {
    xcb_connection_t* connection = qtConnection();
    if (connection == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t states[] = {atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || states[0] == XCB_ATOM_NONE || states[1] == XCB_ATOM_NONE) return;
    // Replacing the property drops other states set earlier and leaves just these two. Window
    // managers read it when a window is mapped; changes after that are meant to go through a
    // client message.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, 2, states);
    // xcb buffers requests, and without the flush this one could wait there until something else
    // is sent.
    xcb_flush(connection);
}

QPoint logicalFromNative(QPoint native) {
    // The first screen that contains the scaled point wins: at ratio 2, (3000, 1000) is tested as
    // (1500, 500). If none does, the point is returned unscaled.
    for (QScreen* screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QPoint logical(qRound(native.x() / ratio), qRound(native.y() / ratio));
        if (screen->geometry().contains(logical)) return logical;
    }
    return native;
}

// The top-left corner alone chooses the screen, and its ratio scales the whole rectangle: at ratio
// 2, a 48 by 48 icon at (100, 50) becomes 24 by 24 at (50, 25). Without a match the primary
// screen's ratio is used, and 1.0 if there is no screen.
QRect logicalFromNative(const QRect& native) {
    QScreen* screen = QGuiApplication::primaryScreen();
    for (QScreen* candidate : QGuiApplication::screens()) {
        const qreal ratio = candidate->devicePixelRatio();
        if (candidate->geometry().contains(QPoint(qRound(native.x() / ratio), qRound(native.y() / ratio)))) {
            screen = candidate;
            break;
        }
    }
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    return QRect(qRound(native.x() / ratio), qRound(native.y() / ratio), qRound(native.width() / ratio),
                 qRound(native.height() / ratio));
}

}  // namespace kelvane::platform
