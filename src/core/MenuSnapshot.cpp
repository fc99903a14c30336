/*
 * Flattens a state into display values, leaving title, percentage and diagnostic to shared
 * helpers.
 */
#include "core/MenuSnapshot.h"

#include "messages/MessageTable.h"

#include "core/PrimaryDiagnostic.h"
#include "core/StatusTitle.h"

namespace kelvane {

// Inside the constructor the bare names `levelPercent` and `primaryDiagnostic` mean the members,
// hence the `kelvane::` qualifiers.
MenuSnapshot::MenuSnapshot(const KelvaneState& state)
    : title(statusTitle(state)),
      deviceName(state.outputDevice ? state.outputDevice->name : messageText(MessageID::noOutputTitle)),
      modeName(state.mode.userFacingName()),
      levelPercent(kelvane::levelPercent(state.volume.level)),
      isMuted(state.volume.isMuted),
      isEnabled(state.isEnabled),
      volumeKeysTaken(state.isEnabled && !isGranted(state.permissions.volumeKeys)),
      primaryDiagnostic(kelvane::primaryDiagnostic(state)) {}

}  // namespace kelvane
