#pragma once

#include <cstdint>

namespace kelvane::platform {

// A media-key event as the key tap sees it, whatever delivered it: the event
// type (14 for system-defined events), its subtype (8 for the auxiliary control
// buttons) and data1 = key code << 16 | key state << 8 (codes 0 volume up,
// 1 volume down, 7 mute; states 0x0A down, 0x0B up).
struct SystemDefinedEvent {
    std::int64_t type = 0;
    std::int16_t subtype = 0;
    std::int64_t data1 = 0;

    bool operator==(const SystemDefinedEvent&) const = default;
};

inline constexpr std::int64_t systemDefinedEventType = 14;
inline constexpr std::int16_t auxControlButtonsSubtype = 8;

inline constexpr std::int64_t mediaKeyCodeSoundUp = 0;
inline constexpr std::int64_t mediaKeyCodeSoundDown = 1;
inline constexpr std::int64_t mediaKeyCodeMute = 7;

inline constexpr std::int64_t mediaKeyStateDown = 0x0A;
inline constexpr std::int64_t mediaKeyStateUp = 0x0B;

[[nodiscard]] constexpr SystemDefinedEvent mediaKeyEvent(std::int64_t code, std::int64_t state) noexcept {
    return SystemDefinedEvent{systemDefinedEventType, auxControlButtonsSubtype, (code << 16) | (state << 8)};
}

} // namespace kelvane::platform
