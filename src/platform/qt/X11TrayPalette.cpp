/*
 * Asks the X server which text colour the system tray wants for its icons. The lookup is a chain:
 * the tray's selection name for this screen, the window that owns the selection, and the colour
 * property on that window. A missing link ends it with no value, which leaves the choice to the
 * caller's fallback.
 */
#include "platform/qt/X11TrayPalette.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <QColor>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace kelvane::platform {

namespace {

// xcb hands out replies allocated with malloc, so they must go back through free and not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

// The X screen of DISPLAY (":0.1" is screen 1); 0 when it names none.
int displayScreen() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr) return 0;
    const std::string text(display);
    const auto colon = text.rfind(':');
    const auto dot = text.rfind('.');
    // The dot counts only after the colon, since host names contain dots too: "my.host:0" gives 0,
    // while ":0.1" gives 1.
    if (colon == std::string::npos || dot == std::string::npos || dot < colon) return 0;
    return std::atoi(text.c_str() + dot + 1);
}

xcb_atom_t atom(xcb_connection_t* connection, const std::string& name) {
    // The 1 asks for the atom only if it already exists. A name that no client has used yet comes
    // back as XCB_ATOM_NONE and is not created.
    ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    if (!reply) return XCB_ATOM_NONE;
    return reply->atom;
}

}  // namespace

std::optional<int> x11TrayForegroundLightness() {
    // There is no application object before Qt starts, and no X11 interface on other platforms
    // such as Wayland; both end in no value.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) return std::nullopt;
    const xcb_atom_t selection = atom(connection, "_NET_SYSTEM_TRAY_S" + std::to_string(displayScreen()));
    const xcb_atom_t colours = atom(connection, "_NET_SYSTEM_TRAY_COLORS");
    if (selection == XCB_ATOM_NONE || colours == XCB_ATOM_NONE) return std::nullopt;
    ReplyPointer<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    if (!owner || owner->owner == XCB_NONE) return std::nullopt;
    ReplyPointer<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, owner->owner, colours, XCB_ATOM_CARDINAL, 0, 12), nullptr));
    // Foreground, error, warning and success, each red, green, blue in 16 bits.
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 12 * 4) {
        return std::nullopt;
    }
    // Points into the reply, so `property` has to stay alive while rgb is read. Each channel is a
    // 32-bit item with its value in the low 16 bits: three times 65535 is white, lightness 255.
    const auto* rgb = static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
    const QColor foreground =
        QColor::fromRgba64(static_cast<quint16>(rgb[0]), static_cast<quint16>(rgb[1]), static_cast<quint16>(rgb[2]));
    return foreground.lightness();
}

}  // namespace kelvane::platform
