/*
 * Turns a captured media key into a volume command, gated by the volume-key permission, and names
 * the key for display. In both functions `other` breaks out of the switch and meets the return
 * after it, which also catches a value outside the enumeration.
 */
#include "core/MediaKeyRouter.h"

#include "messages/MessageTable.h"

namespace kelvane {

std::optional<VolumeCommand> MediaKeyRouter::command(Key key, const PermissionState& permissions) const noexcept {
    // Tested before the key is looked at, so a missing grant silences every key alike.
    if (!isGranted(permissions.volumeKeys)) {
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
        return messageText(MessageID::keyMute);
    case MediaKeyRouter::Key::volumeDown:
        return messageText(MessageID::keyVolumeDown);
    case MediaKeyRouter::Key::volumeUp:
        return messageText(MessageID::keyVolumeUp);
    case MediaKeyRouter::Key::other:
        break;
    }
    return messageText(MessageID::keyOther);
}

}  // namespace kelvane
