/*
 * Builds the diagnostics entries about the equalizer from the processing state or from an error.
 * The state's diagnostic picks between the active and the unavailable code, and the profile and
 * switch flag then choose the wording.
 */
#include "core/AudioProcessingIssues.h"

#include "messages/MessageTable.h"

#include <string>

namespace kelvane {

DiagnosticIssue audioProcessingDiagnosticIssue(const AudioProcessingState& processing) {
    if (isAvailable(processing.diagnostic)) {
        // A profile that is switched off still gets the code audioProcessingActive; only the
        // message and the suggestion tell the two cases apart.
        const bool enabled = processing.profile.enabled;
        return DiagnosticIssue{
            DiagnosticCode::audioProcessingActive, DiagnosticSeverity::info,
            formatMessage(enabled ? MessageID::audioProcessingEnabled : MessageID::audioProcessingAvailable,
                          {displayName(processing.profile.preset)}),
            messageText(enabled ? MessageID::eqApplyingSuggestion : MessageID::eqEnableSuggestion)};
    }
    // Stays empty when the output cannot be switched to software, so the user is not offered a
    // step that is not open to them.
    std::optional<std::string> suggestion;
    if (processing.canSwitchToSoftware) {
        suggestion = messageText(MessageID::eqSwitchToSoftwareSuggestion);
    }
    return DiagnosticIssue{DiagnosticCode::eqUnavailable, DiagnosticSeverity::info,
                           formatMessage(MessageID::eqUnavailable, {reasonText(processing.diagnostic)}),
                           std::move(suggestion)};
}

DiagnosticIssue softwareProcessingStartFailedIssue(const KelvaneError& error) {
    return DiagnosticIssue{DiagnosticCode::commandIgnored, DiagnosticSeverity::error,
                           messageText(MessageID::eqSoftwareStartFailed), error.text()};
}

}  // namespace kelvane
