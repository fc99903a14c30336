/*
 * Narrows a system-defined event by type, subtype and key state before mapping its code, so
 * anything else yields none.
 */
#include "app/MediaKeyDecoding.h"

#include <cstdint>

namespace kelvane {

std::optional<MediaKeyRouter::Key> decodeMediaKey(const platform::SystemDefinedEvent& event) noexcept {
    using namespace platform;
    if (event.type != systemDefinedEventType || event.subtype != auxControlButtonsSubtype) {
        return std::nullopt;
    }
    // The low 32 bits hold the code from bit 16 up and the state in bits 8 to 15: 0x00010A00 is
    // code 1 going down, hence volumeDown.
    const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(event.data1) & 0xFFFFFFFFu);
    if ((low & 0xFF00u) != (static_cast<std::uint32_t>(mediaKeyStateDown) << 8)) {
        return std::nullopt;
    }
    switch (low >> 16) {
    case mediaKeyCodeSoundUp:
        return MediaKeyRouter::Key::volumeUp;
    case mediaKeyCodeSoundDown:
        return MediaKeyRouter::Key::volumeDown;
    case mediaKeyCodeMute:
        return MediaKeyRouter::Key::mute;
    default:
        return std::nullopt;
    }
}

} // namespace kelvane
