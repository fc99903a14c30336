#include "core/MediaKeyRouter.h"

namespace kelvane {

std::optional<VolumeCommand> MediaKeyRouter::command(Key key, const PermissionState& permissions) const noexcept {
    if (!isGranted(permissions.accessibility)) {
        return std::nullopt;
    }
    switch (key) {
    case Key::mute:
        return VolumeCommand::toggleMute();
    case Key::volumeDown:
        return VolumeCommand::stepDown();
    case Key::volumeUp:
        return VolumeCommand::stepUp();
    case Key::other:
        break;
    }
    return std::nullopt;
}

std::string_view captureLabel(MediaKeyRouter::Key key) noexcept {
    switch (key) {
    case MediaKeyRouter::Key::mute:
        return "F10 mute";
    case MediaKeyRouter::Key::volumeDown:
        return "F11 volume down";
    case MediaKeyRouter::Key::volumeUp:
        return "F12 volume up";
    case MediaKeyRouter::Key::other:
        break;
    }
    return "Other media key";
}

} // namespace kelvane
