#pragma once

namespace kelvane::platform {

// The volume keys a key grab holds.
enum class VolumeKey { volumeUp, volumeDown, mute };

// One press or release of a volume key, as the grab saw it. An auto-repeated
// press is another press.
struct VolumeKeyEvent {
    VolumeKey key = VolumeKey::volumeUp;
    bool pressed = true;

    bool operator==(const VolumeKeyEvent&) const = default;
};

}  // namespace kelvane::platform
