/*
 * Builds the issues for volume commands that were refused, failed or fell back, each from fixed
 * message texts and, for two of them, the error's own text.
 */
#include "core/CommandDiagnostics.h"

#include "messages/MessageTable.h"

namespace kelvane {

// Shares the code commandIgnored with both error issues below, so severity and message are what
// distinguish them.
DiagnosticIssue commandNotControllableIssue() {
    return DiagnosticIssue{DiagnosticCode::commandIgnored, DiagnosticSeverity::warning,
                           messageText(MessageID::commandNotControllable), std::nullopt};
}

DiagnosticIssue commandFailedIssue(const KelvaneError& error) {
    return DiagnosticIssue{DiagnosticCode::commandIgnored, DiagnosticSeverity::error,
                           messageText(MessageID::commandFailed), error.text()};
}

DiagnosticIssue ddcFallbackIssue() {
    // A warning and not an error, since volume still works through software.
    return DiagnosticIssue{DiagnosticCode::ddcCommandFailed, DiagnosticSeverity::warning,
                           messageText(MessageID::ddcFallback), messageText(MessageID::ddcFallbackSuggestion)};
}

DiagnosticIssue softwareRestoreFailedIssue(const KelvaneError& error) {
    return DiagnosticIssue{DiagnosticCode::commandIgnored, DiagnosticSeverity::error,
                           messageText(MessageID::softwareRestoreFailed), error.text()};
}

}  // namespace kelvane
