#pragma once

#include "core/PermissionState.h"
#include "core/VolumeCommand.h"

#include <optional>
#include <string_view>

namespace kelvane {

// Which command a captured volume key produces. Stateless; the key tap owns one.
struct MediaKeyRouter {
    enum class Key {
        // XF86AudioMute
        mute,
        // XF86AudioLowerVolume
        volumeDown,
        // XF86AudioRaiseVolume
        volumeUp,
        // Any other media key.
        other,
    };

    // No command while the volume keys are not ours, whatever the key, and
    // none for `other`.
    [[nodiscard]] std::optional<VolumeCommand> command(Key key, const PermissionState& permissions) const noexcept;

    bool operator==(const MediaKeyRouter&) const = default;
};

// How a captured key is named in the setup guide and the diagnostics:
// "Mute key", "Volume Down key", "Volume Up key", "Other media key".
[[nodiscard]] std::string_view captureLabel(MediaKeyRouter::Key key) noexcept;

}  // namespace kelvane
