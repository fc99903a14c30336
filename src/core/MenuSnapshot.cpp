/*
 * Flattens a state into menu values, taking the title, the percentage and the main diagnostic from
 * shared helpers. Both permission flags also require control to be switched on, so a switched-off
 * state asks for nothing.
 */
#include "core/MenuSnapshot.h"

#include "messages/MessageTable.h"

#include "core/PrimaryDiagnostic.h"
#include "core/StatusTitle.h"

namespace kelvane {

namespace {

bool blockedByCapturePermission(const KelvaneState& state) {
    if (isGranted(state.permissions.systemAudioCapture) || !state.outputDevice ||
        !isExternalDisplayLike(state.outputDevice->transport)) {
        return false;
    }
    // A missing permission alone is not enough: the mode must have been refused for that very
    // reason. A monitor driven over DDC/CI without the permission gives false.
    const auto* unavailable = state.mode.getIf<ControlMode::Unavailable>();
    return unavailable != nullptr && unavailable->reason == UnavailableReason::systemAudioCapturePermissionMissing;
}

} // namespace

MenuSnapshot::MenuSnapshot(const KelvaneState& state)
    : title(statusTitle(state)),
      deviceName(state.outputDevice ? state.outputDevice->name : messageText(MessageID::noOutputTitle)),
      modeName(state.mode.userFacingName()),
      levelPercent(kelvane::levelPercent(state.volume.level)),
      isMuted(state.volume.isMuted),
      isEnabled(state.isEnabled),
      needsAccessibilityPermission(state.isEnabled && !isGranted(state.permissions.accessibility)),
      needsSystemAudioCapturePermission(state.isEnabled && blockedByCapturePermission(state)),
      primaryDiagnostic(kelvane::primaryDiagnostic(state)) {}

} // namespace kelvane
