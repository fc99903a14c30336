/*
 * Tests whether the volume keys can be grabbed by taking each grab on a short-lived connection of
 * its own and giving it back. keysAreFree() first asks ownGrabActive and, on a yes, answers
 * without touching the server. Otherwise it connects, looks up the root window, the key codes and
 * the lock combinations, and tries each pairing. The scoped pointers close the connection and free
 * the key table on each way out.
 */
#include "platform/linux/X11KeyGrabAvailability.h"

#include "platform/linux/X11VolumeKeys.h"

#include <cstdlib>
#include <memory>
#include <utility>

namespace kelvane::platform {

namespace {

struct ConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
struct KeySymbolsFree {
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};

}  // namespace

X11KeyGrabAvailability::X11KeyGrabAvailability(std::string display, std::function<bool()> ownGrab)
    : displayName(std::move(display)), ownGrabActive(std::move(ownGrab)) {}

bool X11KeyGrabAvailability::keysAreFree() {
    if (ownGrabActive && ownGrabActive()) {
        return true;
    }
    // Declared before `symbols`, so it is destroyed after them: the key table is freed while its
    // connection is still open.
    std::unique_ptr<xcb_connection_t, ConnectionCloser> connection(
        xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr));
    if (connection == nullptr || xcb_connection_has_error(connection.get()) != 0) {
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    std::unique_ptr<xcb_key_symbols_t, KeySymbolsFree> symbols(xcb_key_symbols_alloc(connection.get()));
    if (screen == nullptr || symbols == nullptr) {
        return false;
    }
    const xcb_window_t root = screen->root;
    const auto lockCombinations = lockModifierCombinations(connection.get(), symbols.get());

    bool keysFree = true;
    for (const auto keysym : volumeKeysyms) {
        for (const auto code : keycodesOf(symbols.get(), keysym)) {
            for (const auto modifiers : lockCombinations) {
                // Each grab is checked before the next is sent, so only a grab that was obtained
                // is released. With one key code per keysym and four lock combinations, that makes
                // 3 * 1 * 4 = 12 grabs. A refusal does not stop the loop, and with no key codes at
                // all the answer stays true.
                const auto cookie = xcb_grab_key_checked(connection.get(), 1, root, modifiers, code,
                                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
                if (auto* error = xcb_request_check(connection.get(), cookie)) {
                    keysFree = false;  // BadAccess: another client holds this key
                    std::free(error);
                } else {
                    xcb_ungrab_key(connection.get(), code, root, modifiers);
                }
            }
        }
    }
    // The releases are done before anyone else may try a grab.
    syncConnection(connection.get());
    return keysFree;
}

}  // namespace kelvane::platform
