/*
 * Holds the volume keys through passive grabs and turns the server's key events into handler
 * calls. start() connects, loads the key table and grabs; the caller then watches fileDescriptor()
 * and calls dispatchPending(), which drains the queue through handleEvent(). A non-null
 * `connection` is what marks the grab as active, and `held` lists the grabs to release. stop()
 * ends things silently, while end() is the path for a lost connection or a failed regrab and tells
 * the owner through onEnded.
 */
#include "platform/linux/X11MediaKeyGrab.h"

#include "platform/linux/X11VolumeKeys.h"

#include <cstdlib>
#include <utility>

namespace kelvane::platform {

X11MediaKeyGrab::X11MediaKeyGrab(std::string display) : displayName(std::move(display)) {}

X11MediaKeyGrab::~X11MediaKeyGrab() { stop(); }

bool X11MediaKeyGrab::start(Handlers newHandlers) {
    // A restart must drop the old grabs first: they belong to another connection, and the new
    // one's grabs would be refused against them.
    stop();
    connection = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        disconnect();
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    symbols = xcb_key_symbols_alloc(connection);
    if (screen == nullptr || symbols == nullptr) {
        disconnect();
        return false;
    }
    root = screen->root;
    // All or nothing: if one grab is refused, those already obtained are given back, so no key
    // stays swallowed by a grab that reports failure.
    if (!grabAll()) {
        releaseAll();
        disconnect();
        return false;
    }
    handlers = std::move(newHandlers);
    return true;
}

void X11MediaKeyGrab::stop() {
    if (connection == nullptr) {
        return;
    }
    releaseAll();
    disconnect();
    handlers = {};
}

int X11MediaKeyGrab::fileDescriptor() const {
    return connection == nullptr ? -1 : xcb_get_file_descriptor(connection);
}

void X11MediaKeyGrab::dispatchPending() {
    // Tested again after each event, because a handler may have called stop() or a mapping change
    // may have ended the grab.
    while (connection != nullptr) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (event == nullptr) {
            // A null event means either an empty queue or a broken connection; only the error
            // state tells them apart.
            if (xcb_connection_has_error(connection) != 0) {
                end();
            }
            return;
        }
        handleEvent(event);
        std::free(event);
    }
}

bool X11MediaKeyGrab::grabAll() {
    const auto lockCombinations = lockModifierCombinations(connection, symbols);
    std::vector<xcb_void_cookie_t> cookies;
    for (const auto keysym : volumeKeysyms) {
        for (const auto code : keycodesOf(symbols, keysym)) {
            for (const auto modifiers : lockCombinations) {
                // All requests go out before any answer is awaited, which saves a round trip per
                // grab. Cookie i and held[i] describe the same grab, so `held` must be empty on
                // entry; disconnect() and releaseAll() both leave it so.
                cookies.push_back(xcb_grab_key_checked(connection, 1, root, modifiers, code, XCB_GRAB_MODE_ASYNC,
                                                       XCB_GRAB_MODE_ASYNC));
                held.push_back(Grab{code, modifiers});
            }
        }
    }
    // A keyboard mapping without any volume key counts as a failure, since there would be nothing
    // to listen to.
    bool all = !cookies.empty();
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        if (auto* error = xcb_request_check(connection, cookies[i])) {
            all = false;  // BadAccess: another client holds this key
            // 0 marks a refused grab for the erase below; X key codes start at 8, so it cannot
            // clash with a real one. Erasing here instead would shift the indexes shared with
            // `cookies`.
            held[i].code = 0;
            std::free(error);
        }
    }
    std::erase_if(held, [](const Grab& grab) { return grab.code == 0; });
    return all;
}

void X11MediaKeyGrab::releaseAll() {
    if (connection == nullptr) {
        held.clear();
        return;
    }
    for (const auto& grab : held) {
        xcb_ungrab_key(connection, grab.code, root, grab.modifiers);
    }
    held.clear();
    // Waits until the server has handled the releases, so that they are in force before the
    // connection closes or other code tries a grab.
    syncConnection(connection);
}

void X11MediaKeyGrab::handleEvent(const xcb_generic_event_t* event) {
    // The top bit only flags events sent by another client with SendEvent; masking it off leaves
    // the event type.
    switch (event->response_type & 0x7F) {
    case XCB_KEY_PRESS:
        handleKey(reinterpret_cast<const xcb_key_press_event_t*>(event), true);
        break;
    case XCB_KEY_RELEASE:
        handleKey(reinterpret_cast<const xcb_key_press_event_t*>(event), false);
        break;
    case XCB_MAPPING_NOTIFY:
        handleMappingChange(reinterpret_cast<xcb_mapping_notify_event_t*>(const_cast<xcb_generic_event_t*>(event)));
        break;
    default:
        break;
    }
}

void X11MediaKeyGrab::handleKey(const xcb_key_press_event_t* event, bool pressed) {
    // The keysym of the key itself (column 0), whatever modifiers are held.
    const auto key = volumeKeyOfKeysym(xcb_key_symbols_get_keysym(symbols, event->detail, 0));
    if (!key || !handlers.onEvent) {
        return;
    }
    handlers.onEvent(VolumeKeyEvent{*key, pressed});
}

void X11MediaKeyGrab::handleMappingChange(xcb_mapping_notify_event_t* event) {
    if (event->request != XCB_MAPPING_KEYBOARD && event->request != XCB_MAPPING_MODIFIER) {
        return;
    }
    // The table is refreshed first because grabAll() looks the new key codes up in it.
    // releaseAll() still works after that, as `held` keeps the codes the old grabs were made with.
    xcb_refresh_keyboard_mapping(symbols, event);
    releaseAll();
    const bool regrabbed = grabAll();
    if (handlers.onMappingChanged) {
        handlers.onMappingChanged();
    }
    // The callback above may have called stop(), which leaves no connection to end.
    if (!regrabbed && connection != nullptr) {
        end();
    }
}

void X11MediaKeyGrab::disconnect() {
    if (symbols != nullptr) {
        xcb_key_symbols_free(symbols);
        symbols = nullptr;
    }
    if (connection != nullptr) {
        xcb_disconnect(connection);
        connection = nullptr;
    }
    held.clear();
}

void X11MediaKeyGrab::end() {
    // Grabs die with the connection; a lost one has nothing left to release.
    if (xcb_connection_has_error(connection) == 0) {
        releaseAll();
    }
    disconnect();
    // Taken out and called last, when the object is already back in its stopped state: the
    // callback can call start() again without its new handlers being wiped here.
    auto ended = std::move(handlers.onEnded);
    handlers = {};
    if (ended) {
        ended();
    }
}

}  // namespace kelvane::platform
