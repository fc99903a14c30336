/*
 * Picks the control mode for an output and gathers the issues that explain the choice. selectMode
 * returns at the first rule that fits, so the order of its checks is the order of preference. The
 * issue list grows along the way and is moved into the result, which puts a volume-key warning
 * ahead of the issues about the mode.
 */
#include "core/ModeSelector.h"

#include "messages/MessageTable.h"

#include <utility>
#include <vector>

namespace kelvane {

namespace {

DiagnosticIssue noOutputDeviceIssue() {
    return {DiagnosticCode::noOutputDevice, DiagnosticSeverity::error, messageText(MessageID::noOutputDevice),
            messageText(MessageID::noOutputDeviceSuggestion)};
}

DiagnosticIssue volumeKeysTakenIssue() {
    return {DiagnosticCode::volumeKeysTaken, DiagnosticSeverity::warning,
            messageText(MessageID::volumeKeysNotCaptured), messageText(MessageID::volumeKeysNotCapturedSuggestion)};
}

// Carries the same code as fallbackActiveIssue; only the message tells a software mode the user
// asked for from one reached as a fallback.
DiagnosticIssue preferredSoftwareActiveIssue() {
    return {DiagnosticCode::softwareFallbackActive, DiagnosticSeverity::info,
            messageText(MessageID::softwareProcessingActive),
            messageText(MessageID::softwareProcessingRoutingSuggestion)};
}

DiagnosticIssue ddcUnavailableIssue() {
    return {DiagnosticCode::ddcUnavailable, DiagnosticSeverity::info, messageText(MessageID::ddcUnavailable),
            messageText(MessageID::ddcUnavailableSuggestion)};
}

// Where the buses themselves are out of reach, say so instead: the user can
// fix that, the monitor may well speak DDC/CI.
DiagnosticIssue i2cAccessMissingIssue() {
    return {DiagnosticCode::i2cAccessMissing, DiagnosticSeverity::info, messageText(MessageID::i2cAccessMissing),
            formatMessage(MessageID::i2cAccessMissingSuggestion, {messageText(MessageID::i2cAccessReadmeSection)})};
}

DiagnosticIssue fallbackActiveIssue() {
    return {DiagnosticCode::softwareFallbackActive, DiagnosticSeverity::info,
            messageText(MessageID::softwareFallbackActive),
            messageText(MessageID::softwareProcessingRoutingSuggestion)};
}

DiagnosticIssue fallbackUnavailableIssue() {
    return {DiagnosticCode::softwareFallbackUnavailable, DiagnosticSeverity::error,
            messageText(MessageID::softwareFallbackUnavailable),
            messageText(MessageID::softwareFallbackUnavailableSuggestion)};
}

DiagnosticIssue fixedVolumeIssue() {
    return {DiagnosticCode::commandIgnored, DiagnosticSeverity::error, messageText(MessageID::fixedVolumeUnsupported),
            messageText(MessageID::fixedVolumeUnsupportedSuggestion)};
}

// The software step shared by the preferred and the fallback path; only the
// issue announcing an active pipeline differs.
ControlMode softwareStep(const AudioOutputDevice& device, bool softwareFallbackAvailable, DiagnosticIssue activeIssue,
                         std::vector<DiagnosticIssue>& issues) {
    // Adds exactly one issue either way. Without a pipeline `activeIssue` is dropped, so the list
    // never announces software processing beside an unavailable mode.
    if (!softwareFallbackAvailable) {
        issues.push_back(fallbackUnavailableIssue());
        return ControlMode::unavailable(UnavailableReason::softwareFallbackUnavailable);
    }
    issues.push_back(std::move(activeIssue));
    return ControlMode::softwareTap(device.id);
}

}  // namespace

ModeSelection ModeSelector::selectMode(const std::optional<AudioOutputDevice>& device,
                                       const std::optional<DisplayControlTarget>& display,
                                       const PermissionState& permissions, bool softwareFallbackAvailable,
                                       bool prefersSoftwareProcessing) const {
    // Returns before the volume-key check, so a missing output is reported alone even while the
    // keys are taken.
    if (!device) {
        return {ControlMode::unavailable(UnavailableReason::noOutputDevice), {noOutputDeviceIssue()}};
    }

    std::vector<DiagnosticIssue> issues;
    // Only a warning: the mode is still chosen below as if the keys were free.
    if (!isGranted(permissions.volumeKeys)) {
        issues.push_back(volumeKeysTakenIssue());
    }

    if (!isExternalDisplayLike(device->transport)) {
        if (device->supportsNativeVolume) {
            return {ControlMode::systemVolume(device->id), std::move(issues)};
        }
        issues.push_back(fixedVolumeIssue());
        return {ControlMode::unavailable(UnavailableReason::fixedVolumeDeviceUnsupported), std::move(issues)};
    }

    // Stands ahead of native volume and DDC/CI so that the preference beats both. If the pipeline
    // is not available the result is unavailable; the hardware paths are not tried instead.
    if (prefersSoftwareProcessing) {
        auto mode = softwareStep(*device, softwareFallbackAvailable, preferredSoftwareActiveIssue(), issues);
        return {std::move(mode), std::move(issues)};
    }
    if (device->supportsNativeVolume) {
        return {ControlMode::systemVolume(device->id), std::move(issues)};
    }
    // Both flags are required, and the mode carries the display's id, not the audio device's.
    if (display && display->supportsDDC && display->supportsVolumeCommand) {
        return {ControlMode::hardwareDDC(display->id), std::move(issues)};
    }
    // An absent display counts as DDC/CI being unavailable. For example, an external output
    // without native volume, with I2C access missing, keys granted and a pipeline available,
    // yields i2cAccessMissing, then softwareFallbackActive, with a softwareTap mode.
    issues.push_back(display && display->i2cAccessMissing ? i2cAccessMissingIssue() : ddcUnavailableIssue());
    auto mode = softwareStep(*device, softwareFallbackAvailable, fallbackActiveIssue(), issues);
    return {std::move(mode), std::move(issues)};
}

}  // namespace kelvane
