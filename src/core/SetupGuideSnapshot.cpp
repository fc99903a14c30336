/*
 * Builds the setup guide's texts from a state. The constructor fills the rows through small
 * helpers that only read the state. outputIsMonitor and i2cAccessMissing are each shared by two
 * places, so rows resting on the same fact cannot disagree about it.
 */
#include "core/SetupGuideSnapshot.h"

#include "messages/MessageTable.h"

namespace kelvane {

namespace {

bool outputIsMonitor(const KelvaneState& state) {
    return state.outputDevice && isExternalDisplayLike(state.outputDevice->transport);
}

std::string outputSummary(const KelvaneState& state) {
    const std::string name = state.outputDevice ? state.outputDevice->name : messageText(MessageID::noOutputName);
    return formatMessage(MessageID::outputSummary, {name, state.mode.userFacingName()});
}

// The monitor could not be asked because the I2C buses are not ours to open.
bool i2cAccessMissing(const KelvaneState& state) {
    // Searches the whole list because this issue need not come first: the selector puts a
    // volume-key warning ahead of it.
    for (const auto& issue : state.diagnostics) {
        if (issue.code == DiagnosticCode::i2cAccessMissing) return true;
    }
    return false;
}

std::string hardwareSummary(const KelvaneState& state) {
    // Comes before the display and transport checks; otherwise a monitor behind closed buses would
    // get the vaguer text that DDC/CI may work.
    if (i2cAccessMissing(state)) {
        return messageText(MessageID::i2cAccessMissing);
    }
    // A known volume command outranks the transport. A monitor without one gets the "maybe" text,
    // and other outputs are referred to the system volume.
    if (state.displayTarget && state.displayTarget->supportsVolumeCommand) {
        return messageText(MessageID::guideDDCExposed);
    }
    if (outputIsMonitor(state)) {
        return messageText(MessageID::guideDDCMaybe);
    }
    return messageText(MessageID::guideSystemVolume);
}

std::string softwareSummary(AudioProcessingDiagnostic diagnostic) {
    switch (diagnostic) {
    case AudioProcessingDiagnostic::softwareAvailable:
        return messageText(MessageID::guideSoftwareAvailable);
    case AudioProcessingDiagnostic::ddcHardwareMode:
        return messageText(MessageID::guideSoftwareDDCHardwareMode);
    case AudioProcessingDiagnostic::systemVolumeMode:
        return messageText(MessageID::guideSoftwareNotNeeded);
    // Both cases share the text after the switch, so an undetermined pipeline reads as
    // unsupported.
    case AudioProcessingDiagnostic::outputUnsupported:
    case AudioProcessingDiagnostic::unknown:
        break;
    }
    return messageText(MessageID::guideSoftwareUnsupported);
}

std::string softwareModeStatus(const KelvaneState& state) {
    // Decided by transport first, so an output that is not a monitor reads as not needing software
    // mode whatever the pipeline reports.
    if (!outputIsMonitor(state)) {
        return messageText(MessageID::guideAudioNotNeeded);
    }
    return messageText(state.audioProcessing.diagnostic == AudioProcessingDiagnostic::softwareAvailable
                           ? MessageID::guideAudioActive
                           : MessageID::guideAudioReady);
}

}  // namespace

// The `kelvane::` qualifiers reach the helpers, whose names the members hide here. The second
// action title depends on `canSwitchToSoftware`, not on the status text beside it.
SetupGuideSnapshot::SetupGuideSnapshot(const KelvaneState& state)
    : outputSummary(kelvane::outputSummary(state)),
      hardwareSummary(kelvane::hardwareSummary(state)),
      softwareSummary(kelvane::softwareSummary(state.audioProcessing.diagnostic)),
      volumeKeysStatus(messageText(isGranted(state.permissions.volumeKeys) ? MessageID::guideVolumeKeysFree
                                                                           : MessageID::guideVolumeKeysNeeded)),
      volumeKeysActionTitle(messageText(MessageID::guideKeyboardShortcutsAction)),
      softwareModeStatus(kelvane::softwareModeStatus(state)),
      softwareModeActionTitle(messageText(state.audioProcessing.canSwitchToSoftware
                                              ? MessageID::guideTrySoftwareModeAction
                                              : MessageID::guideOpenSoundSettingsAction)),
      i2cAccessSteps(i2cAccessMissing(state) ? messageText(MessageID::guideI2CAccessSteps) : "") {}

}  // namespace kelvane
