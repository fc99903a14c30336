#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/VolumeKeyEvent.h"

namespace kelvane::platform {

inline constexpr xcb_keysym_t keysymAudioMute = 0x1008FF12;
inline constexpr xcb_keysym_t keysymAudioLowerVolume = 0x1008FF11;
inline constexpr xcb_keysym_t keysymAudioRaiseVolume = 0x1008FF13;

inline constexpr std::array<xcb_keysym_t, 3> volumeKeysyms = {keysymAudioMute, keysymAudioLowerVolume,
                                                              keysymAudioRaiseVolume};

// The volume key a keysym names; none for any other keysym.
[[nodiscard]] std::optional<VolumeKey> volumeKeyOfKeysym(xcb_keysym_t keysym) noexcept;

// Every key code the current mapping gives `keysym`.
[[nodiscard]] std::vector<xcb_keycode_t> keycodesOf(xcb_key_symbols_t* symbols, xcb_keysym_t keysym);

// Each combination of the lock modifiers (Caps Lock, and Num Lock and Scroll
// Lock where the server maps them), the empty one first: a passive grab holds
// a key only under exactly the modifiers it names.
[[nodiscard]] std::vector<std::uint16_t> lockModifierCombinations(xcb_connection_t* connection,
                                                                  xcb_key_symbols_t* symbols);

// A round trip: every request sent before it has been handled.
void syncConnection(xcb_connection_t* connection);

}  // namespace kelvane::platform
