#include "core/SetupGuideSnapshot.h"

namespace kelvane {

namespace {

constexpr const char* systemVolumeText = "Built-in, USB, Bluetooth, and AirPlay outputs use normal system volume.";

bool outputIsMonitor(const KelvaneState& state) {
    return state.outputDevice && isExternalDisplayLike(state.outputDevice->transport);
}

std::string outputSummary(const KelvaneState& state) {
    const std::string name = state.outputDevice ? state.outputDevice->name : "No output";
    return name + " - " + std::string(state.mode.userFacingName());
}

std::string hardwareSummary(const KelvaneState& state) {
    if (state.displayTarget && state.displayTarget->supportsVolumeCommand) {
        return "This display exposes DDC/CI hardware volume.";
    }
    if (outputIsMonitor(state)) {
        return "This display may not expose DDC/CI volume.";
    }
    return systemVolumeText;
}

std::string softwareSummary(AudioProcessingDiagnostic diagnostic) {
    switch (diagnostic) {
    case AudioProcessingDiagnostic::softwareAvailable:
        return "Software volume and EQ are available for this output.";
    case AudioProcessingDiagnostic::ddcHardwareMode:
        return "EQ needs software mode; hardware volume can still be used without EQ.";
    case AudioProcessingDiagnostic::systemVolumeMode:
        return "Software mode is not needed for this output.";
    case AudioProcessingDiagnostic::permissionDenied:
        return "Software mode needs System Audio Capture permission.";
    case AudioProcessingDiagnostic::outputUnsupported:
    case AudioProcessingDiagnostic::unknown:
        break;
    }
    return "Software mode is used only for supported HDMI/DisplayPort outputs.";
}

std::string audioCaptureStatus(const KelvaneState& state) {
    if (!outputIsMonitor(state)) {
        return "Not needed for this output";
    }
    const auto diagnostic = state.audioProcessing.diagnostic;
    if (diagnostic == AudioProcessingDiagnostic::softwareAvailable) {
        return "Active";
    }
    if (isGranted(state.permissions.systemAudioCapture) && diagnostic != AudioProcessingDiagnostic::permissionDenied) {
        return "Ready when software mode starts";
    }
    return "Needed for software mode";
}

} // namespace

SetupGuideSnapshot::SetupGuideSnapshot(const KelvaneState& state)
    : outputSummary(kelvane::outputSummary(state)),
      hardwareSummary(kelvane::hardwareSummary(state)),
      softwareSummary(kelvane::softwareSummary(state.audioProcessing.diagnostic)),
      accessibilityStatus(isGranted(state.permissions.accessibility) ? "Permission granted, waiting for F-key test"
                                                                     : "Needed for F10/F11/F12"),
      accessibilityActionTitle("Accessibility Settings"),
      audioCaptureStatus(kelvane::audioCaptureStatus(state)),
      audioCaptureActionTitle(state.audioProcessing.canSwitchToSoftware ? "Try Software Mode"
                                                                        : "Open Sound Settings") {}

} // namespace kelvane
