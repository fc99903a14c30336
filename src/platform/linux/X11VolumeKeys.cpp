/*
 * Shared lookups for the code that grabs the volume keys: keysyms to key codes and volume keys,
 * and the modifier masks a grab has to be repeated under. The masks are built by asking the server
 * which modifier bits the lock keys sit on, then listing each subset of those bits. Results are
 * copied into vectors, and the buffers xcb allocates are freed here.
 */
#include "platform/linux/X11VolumeKeys.h"

#include <algorithm>
#include <cstdlib>

namespace kelvane::platform {

namespace {

constexpr xcb_keysym_t keysymNumLock = 0xFF7F;
constexpr xcb_keysym_t keysymScrollLock = 0xFF14;

// The modifier bit whose keys include one of `codes`; 0 when none does.
std::uint16_t modifierMaskOf(const xcb_get_modifier_mapping_reply_t* reply, const std::vector<xcb_keycode_t>& codes) {
    // The reply is a flat table of eight rows, one per modifier bit, each keycodes_per_modifier
    // long and padded with 0. With 4 codes per row, a Num Lock code at index 17 is in row 17 / 4 =
    // 4, which gives 1 << 4 = 0x10, the Mod2 mask.
    const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const auto code = map[modifier * perModifier + i];
            if (code != 0 && std::find(codes.begin(), codes.end(), code) != codes.end()) {
                return static_cast<std::uint16_t>(1u << modifier);
            }
        }
    }
    return 0;
}

}  // namespace

std::optional<VolumeKey> volumeKeyOfKeysym(xcb_keysym_t keysym) noexcept {
    switch (keysym) {
    case keysymAudioRaiseVolume:
        return VolumeKey::volumeUp;
    case keysymAudioLowerVolume:
        return VolumeKey::volumeDown;
    case keysymAudioMute:
        return VolumeKey::mute;
    default:
        return std::nullopt;
    }
}

std::vector<xcb_keycode_t> keycodesOf(xcb_key_symbols_t* symbols, xcb_keysym_t keysym) {
    std::vector<xcb_keycode_t> codes;
    xcb_keycode_t* list = xcb_key_symbols_get_keycode(symbols, keysym);
    // The list ends with XCB_NO_SYMBOL and is null when no key carries the keysym; the result is
    // then empty.
    for (xcb_keycode_t* code = list; code != nullptr && *code != XCB_NO_SYMBOL; ++code) {
        codes.push_back(*code);
    }
    std::free(list);
    return codes;
}

std::vector<std::uint16_t> lockModifierCombinations(xcb_connection_t* connection, xcb_key_symbols_t* symbols) {
    std::vector<std::uint16_t> locks{XCB_MOD_MASK_LOCK};
    auto* reply = xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (reply != nullptr) {
        for (const auto keysym : {keysymNumLock, keysymScrollLock}) {
            const auto mask = modifierMaskOf(reply, keycodesOf(symbols, keysym));
            // An unmapped lock (0) or one sharing a bit already listed is left out, as it would
            // only make the same combinations appear twice.
            if (mask != 0 && std::find(locks.begin(), locks.end(), mask) == locks.end()) {
                locks.push_back(mask);
            }
        }
        std::free(reply);
    } else {
        locks.push_back(XCB_MOD_MASK_2);  // Num Lock on nearly every server
    }
    std::vector<std::uint16_t> combinations;
    // Each bit of `subset` says whether the lock at that index is held. With locks {0x02, 0x10}
    // the subsets 0 to 3 give 0x00, 0x02, 0x10 and 0x12; with three locks there are eight.
    for (std::uint32_t subset = 0; subset < (1u << locks.size()); ++subset) {
        std::uint16_t mask = 0;
        for (std::size_t bit = 0; bit < locks.size(); ++bit) {
            if ((subset & (1u << bit)) != 0) {
                mask = static_cast<std::uint16_t>(mask | locks[bit]);
            }
        }
        combinations.push_back(mask);
    }
    return combinations;
}

void syncConnection(xcb_connection_t* connection) {
    // Requests are handled in order, so once this reply is in, the earlier ones are done. The
    // focus itself is not used, and on a broken connection the reply is null, which free()
    // accepts.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace kelvane::platform
