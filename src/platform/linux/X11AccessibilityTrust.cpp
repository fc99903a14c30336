/*
 * Finds out whether the volume keys are free by grabbing them on a short-lived X connection and
 * letting go at once. Keysyms are first translated to this keyboard's keycodes, and each code is
 * then tried under every mix of Caps Lock and Num Lock. One refused grab is enough for a negative
 * answer, as is failing to connect. The caller's callback is asked first and can settle the matter
 * without a connection.
 */
#include "platform/linux/X11AccessibilityTrust.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace kelvane::platform {

namespace {

constexpr std::array<xcb_keysym_t, 3> volumeKeys = {
    0x1008FF12,  // XF86AudioMute
    0x1008FF11,  // XF86AudioLowerVolume
    0x1008FF13,  // XF86AudioRaiseVolume
};
constexpr xcb_keysym_t numLockKeysym = 0xFF7F;

struct ConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
struct KeySymbolsFree {
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};

// A keysym may sit on several keycodes or on none. The library returns an allocated list ended by
// XCB_NO_SYMBOL, or null, which gives an empty vector here.
std::vector<xcb_keycode_t> keycodesOf(xcb_key_symbols_t* symbols, xcb_keysym_t keysym) {
    std::vector<xcb_keycode_t> codes;
    xcb_keycode_t* list = xcb_key_symbols_get_keycode(symbols, keysym);
    for (xcb_keycode_t* code = list; code != nullptr && *code != XCB_NO_SYMBOL; ++code) {
        codes.push_back(*code);
    }
    std::free(list);
    return codes;
}

// The modifier bit that Num Lock sets on this server (Mod2 on most).
std::uint16_t numLockMask(xcb_connection_t* connection, xcb_key_symbols_t* symbols) {
    const auto numLockCodes = keycodesOf(symbols, numLockKeysym);
    auto* reply = xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (reply == nullptr) {
        return XCB_MOD_MASK_2;
    }
    std::uint16_t mask = 0;
    const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply);
    // The map is eight rows, one per modifier bit, of `perModifier` keycodes each. With two per
    // row, Num Lock found at index 8 or 9 is in row 4, giving 1 << 4 = 16, which is Mod2.
    const int perModifier = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const auto code = map[modifier * perModifier + i];
            for (const auto numLock : numLockCodes) {
                // Zero fills the unused slots of a row and is no key.
                if (code != 0 && code == numLock) {
                    mask = static_cast<std::uint16_t>(1u << modifier);
                }
            }
        }
    }
    std::free(reply);
    // Num Lock bound to no modifier falls back to Mod2 as well, so the combinations below stay
    // distinct.
    return mask == 0 ? std::uint16_t{XCB_MOD_MASK_2} : mask;
}

} // namespace

X11AccessibilityTrust::X11AccessibilityTrust(std::string display, std::function<bool()> ownGrab)
    : displayName(std::move(display)), ownGrabActive(std::move(ownGrab)) {}

bool X11AccessibilityTrust::isProcessTrusted() {
    if (ownGrabActive && ownGrabActive()) {
        return true;
    }
    // xcb_connect hands back an object even when it fails, so the error check is the real test,
    // and the deleter must release that object too.
    std::unique_ptr<xcb_connection_t, ConnectionCloser> connection(
        xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr));
    if (connection == nullptr || xcb_connection_has_error(connection.get()) != 0) {
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    // Declared after the connection so that it is freed first, while the connection it was made
    // from is still open.
    std::unique_ptr<xcb_key_symbols_t, KeySymbolsFree> symbols(xcb_key_symbols_alloc(connection.get()));
    if (screen == nullptr || symbols == nullptr) {
        return false;
    }
    const xcb_window_t root = screen->root;
    const std::uint16_t numLock = numLockMask(connection.get(), symbols.get());
    // A grab matches the modifier state exactly, so another client may hold a key under only some
    // of these. With Num Lock on Mod2 the masks are 0, 2, 16 and 18.
    const std::array<std::uint16_t, 4> lockCombinations = {
        0, XCB_MOD_MASK_LOCK, numLock, static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLock)};

    // A key missing from the keyboard has no codes to try and so cannot change this; with none of
    // the three present the answer stays true.
    bool trusted = true;
    for (const auto keysym : volumeKeys) {
        for (const auto code : keycodesOf(symbols.get(), keysym)) {
            for (const auto modifiers : lockCombinations) {
                const auto cookie = xcb_grab_key_checked(connection.get(), 1, root, modifiers, code,
                                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
                // Waits for the server's verdict on this one grab; null means it succeeded. The
                // loop goes on after a refusal, and each grab that succeeded is released before
                // the next is tried.
                if (auto* error = xcb_request_check(connection.get(), cookie)) {
                    trusted = false;  // BadAccess: another client holds this key
                    std::free(error);
                } else {
                    xcb_ungrab_key(connection.get(), code, root, modifiers);
                }
            }
        }
    }
    // A round trip: the releases are done before anyone else may try a grab.
    std::free(xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));
    return trusted;
}

} // namespace kelvane::platform
