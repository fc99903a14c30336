#include "core/AudioProcessingIssues.h"

#include <string>

namespace kelvane {

DiagnosticIssue audioProcessingDiagnosticIssue(const AudioProcessingState& processing) {
    if (isAvailable(processing.diagnostic)) {
        const bool enabled = processing.profile.enabled;
        return DiagnosticIssue{DiagnosticCode::audioProcessingActive, DiagnosticSeverity::info,
                               std::string("Audio processing is ") + (enabled ? "enabled" : "available") + " with " +
                                   std::string(displayName(processing.profile.preset)) + " EQ.",
                               enabled ? "Kelvane is applying EQ in the software audio pipeline."
                                       : "Enable EQ to apply the saved profile."};
    }
    std::optional<std::string> suggestion;
    if (processing.canSwitchToSoftware) {
        suggestion = "Switch this HDMI or DisplayPort output to software processing to use EQ.";
    }
    return DiagnosticIssue{DiagnosticCode::eqUnavailable, DiagnosticSeverity::info,
                           "EQ is unavailable in " + std::string(reasonText(processing.diagnostic)) + ".",
                           std::move(suggestion)};
}

DiagnosticIssue softwareProcessingStartFailedIssue(const KelvaneError& error) {
    return DiagnosticIssue{DiagnosticCode::commandIgnored, DiagnosticSeverity::error,
                           "Software processing could not be started for EQ.", error.text()};
}

} // namespace kelvane
