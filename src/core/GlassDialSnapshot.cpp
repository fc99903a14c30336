/*
 * Flattens the whole application state into the texts and flags the screens show. The helpers each
 * derive one value from the state, and the constructor calls them once, so the result is a
 * snapshot that does not follow later state changes. Choices between competing conditions, such as
 * which name or banner text wins, are made here rather than in the views.
 */
#include "core/GlassDialSnapshot.h"

#include "messages/MessageTable.h"

#include "core/PrimaryDiagnostic.h"
#include "core/StatusTitle.h"

#include <algorithm>

namespace kelvane {

namespace {

// Being switched off takes precedence over mute, so a muted but disabled state shows the plain
// speaker.
std::string symbolName(const KelvaneState& state) {
    if (!state.isEnabled) {
        return "speaker.fill";
    }
    return state.volume.isMuted ? "speaker.slash.fill" : "speaker.wave.2.fill";
}

std::string outputName(const KelvaneState& state) {
    // A present device wins even if its name is empty; the display's name is used only without a
    // device.
    if (state.outputDevice) {
        return state.outputDevice->name;
    }
    if (state.displayTarget) {
        return state.displayTarget->name;
    }
    return messageText(MessageID::noOutputTitle);
}

bool hasIssue(const KelvaneState& state, DiagnosticCode code) {
    return std::any_of(state.diagnostics.begin(), state.diagnostics.end(),
                       [code](const DiagnosticIssue& issue) { return issue.code == code; });
}

// Needs control switched on, software mode and one of the two issues; an issue alone, for instance
// in system volume mode, shows nothing.
bool showsDDCBanner(const KelvaneState& state) {
    return state.isEnabled && state.mode.kind() == ControlMode::Kind::softwareTap &&
           (hasIssue(state, DiagnosticCode::ddcUnavailable) || hasIssue(state, DiagnosticCode::i2cAccessMissing));
}

// The I2C issue wins when both are present. The text is filled in even when the banner is hidden,
// so test `showsDDCBanner` before showing it.
std::string ddcBannerText(const KelvaneState& state) {
    return messageText(hasIssue(state, DiagnosticCode::i2cAccessMissing) ? MessageID::dialI2CAccessBanner
                                                                         : MessageID::dialDDCBanner);
}

std::string chipSubtitle(const AudioProcessingState& processing) {
    // Availability is tested before the switch, so an enabled profile that cannot run does not
    // show its preset name.
    if (!isAvailable(processing.diagnostic)) {
        return messageText(MessageID::eqChipUnavailable);
    }
    return processing.profile.enabled ? std::string(displayName(processing.profile.preset))
                                      : messageText(MessageID::eqChipOff);
}

}  // namespace

// The `kelvane::` prefix is needed where a member has the same name as the function, because
// inside the constructor the member would hide it.
GlassDialSnapshot::GlassDialSnapshot(const KelvaneState& state)
    : statusTitle(kelvane::statusTitle(state)),
      statusSymbolName(symbolName(state)),
      outputName(kelvane::outputName(state)),
      modeLabel(state.mode.userFacingName()),
      modeKind(kelvane::modeKind(state.mode)),
      levelPercent(kelvane::levelPercent(state.volume.level)),
      isMuted(state.volume.isMuted),
      isEnabled(state.isEnabled),
      isControllable(state.isEnabled && state.mode.isControllable()),
      ddcAvailable(state.displayTarget && state.displayTarget->supportsVolumeCommand),
      showsDDCBanner(kelvane::showsDDCBanner(state)),
      ddcBannerText(kelvane::ddcBannerText(state)),
      primaryDiagnostic(kelvane::primaryDiagnostic(state)),
      eqEnabled(state.audioProcessing.profile.enabled && isAvailable(state.audioProcessing.diagnostic)),
      eqAvailable(isAvailable(state.audioProcessing.diagnostic)),
      eqCanSwitchToSoftware(state.audioProcessing.canSwitchToSoftware),
      eqPresetName(displayName(state.audioProcessing.profile.preset)),
      eqChipSubtitle(chipSubtitle(state.audioProcessing)),
      eqUnavailableReason(reasonText(state.audioProcessing.diagnostic)),
      eqProfile(state.audioProcessing.profile),
      eqLevels(state.audioProcessing.levels),
      eqBoostHintVisible(state.audioProcessing.boostHintVisible) {}

}  // namespace kelvane
