/*
 * Tells whether a compositing manager runs on the default X screen by asking if the selection
 * reserved for it has an owner; without an X connection the answer is false.
 */
#include "platform/linux/X11Compositing.h"

#include <cstdlib>
#include <memory>
#include <string>

#include <xcb/xcb.h>

namespace kelvane::platform {

bool x11CompositingManagerRunning() {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) xcb_disconnect(connection);
        return false;
    }
    // The selection is per screen: screen 0 gives _NET_WM_CM_S0.
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    bool running = false;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    if (atom) {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        running = owner && owner->owner != XCB_NONE;
        // A failed request leaves owner null, which free accepts.
        std::free(owner);
        std::free(atom);
    }
    xcb_disconnect(connection);
    return running;
}

}  // namespace kelvane::platform
