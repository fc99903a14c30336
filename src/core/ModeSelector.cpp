#include "core/ModeSelector.h"

#include <utility>
#include <vector>

namespace kelvane {

namespace {

DiagnosticIssue noOutputDeviceIssue() {
    return {DiagnosticCode::noOutputDevice, DiagnosticSeverity::error, "No output device is selected.",
            "Choose an audio output device in System Settings."};
}

DiagnosticIssue accessibilityIssue() {
    return {DiagnosticCode::accessibilityPermissionMissing, DiagnosticSeverity::warning,
            "Keyboard volume keys cannot be captured yet.", "Grant Accessibility access to Kelvane."};
}

DiagnosticIssue preferredSoftwareActiveIssue() {
    return {DiagnosticCode::softwareFallbackActive, DiagnosticSeverity::info,
            "Software processing is active for this HDMI or DisplayPort output.",
            "Kelvane is routing audio through its software processing pipeline."};
}

DiagnosticIssue capturePermissionIssue() {
    return {DiagnosticCode::systemAudioCapturePermissionMissing, DiagnosticSeverity::warning,
            "Software volume needs system audio capture permission.",
            "Grant system audio recording access to Kelvane."};
}

DiagnosticIssue ddcUnavailableIssue() {
    return {DiagnosticCode::ddcUnavailable, DiagnosticSeverity::info,
            "This display does not expose DDC/CI volume control.",
            "Kelvane will try software volume if system audio capture is allowed."};
}

DiagnosticIssue fallbackActiveIssue() {
    return {DiagnosticCode::softwareFallbackActive, DiagnosticSeverity::info,
            "Software volume fallback is active for this HDMI or DisplayPort output.",
            "Kelvane is routing audio through its software processing pipeline."};
}

DiagnosticIssue fallbackUnavailableIssue() {
    return {DiagnosticCode::softwareFallbackUnavailable, DiagnosticSeverity::error,
            "Software volume fallback is not available for this output.",
            "Reconnect the display or choose another output device."};
}

DiagnosticIssue fixedVolumeIssue() {
    return {DiagnosticCode::commandIgnored, DiagnosticSeverity::error,
            "This fixed-volume output is not an HDMI or DisplayPort monitor.",
            "Choose a built-in, USB, Bluetooth, HDMI, or DisplayPort output."};
}

// The software step shared by the preferred and the fallback path; only the
// issue announcing an active pipeline differs.
ControlMode softwareStep(const AudioOutputDevice& device, const PermissionState& permissions,
                         bool softwareFallbackAvailable, DiagnosticIssue activeIssue,
                         std::vector<DiagnosticIssue>& issues) {
    if (!softwareFallbackAvailable) {
        issues.push_back(fallbackUnavailableIssue());
        return ControlMode::unavailable(UnavailableReason::softwareFallbackUnavailable);
    }
    if (isGranted(permissions.systemAudioCapture)) {
        issues.push_back(std::move(activeIssue));
        return ControlMode::softwareTap(device.id);
    }
    issues.push_back(capturePermissionIssue());
    return ControlMode::unavailable(UnavailableReason::systemAudioCapturePermissionMissing);
}

} // namespace

ModeSelection ModeSelector::selectMode(const std::optional<AudioOutputDevice>& device,
                                       const std::optional<DisplayControlTarget>& display,
                                       const PermissionState& permissions, bool softwareFallbackAvailable,
                                       bool prefersSoftwareProcessing) const {
    if (!device) {
        return {ControlMode::unavailable(UnavailableReason::noOutputDevice), {noOutputDeviceIssue()}};
    }

    std::vector<DiagnosticIssue> issues;
    if (!isGranted(permissions.accessibility)) {
        issues.push_back(accessibilityIssue());
    }

    if (!isExternalDisplayLike(device->transport)) {
        if (device->supportsNativeVolume) {
            return {ControlMode::systemVolume(device->id), std::move(issues)};
        }
        issues.push_back(fixedVolumeIssue());
        return {ControlMode::unavailable(UnavailableReason::fixedVolumeDeviceUnsupported), std::move(issues)};
    }

    if (prefersSoftwareProcessing) {
        auto mode =
            softwareStep(*device, permissions, softwareFallbackAvailable, preferredSoftwareActiveIssue(), issues);
        return {std::move(mode), std::move(issues)};
    }
    if (device->supportsNativeVolume) {
        return {ControlMode::systemVolume(device->id), std::move(issues)};
    }
    if (display && display->supportsDDC && display->supportsVolumeCommand) {
        return {ControlMode::hardwareDDC(display->id), std::move(issues)};
    }
    issues.push_back(ddcUnavailableIssue());
    auto mode = softwareStep(*device, permissions, softwareFallbackAvailable, fallbackActiveIssue(), issues);
    return {std::move(mode), std::move(issues)};
}

} // namespace kelvane
