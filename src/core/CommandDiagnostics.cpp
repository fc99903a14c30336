#include "core/CommandDiagnostics.h"

namespace kelvane {

DiagnosticIssue commandNotControllableIssue() {
    return DiagnosticIssue{DiagnosticCode::commandIgnored, DiagnosticSeverity::warning,
                           "Volume command ignored because this output is not controllable.", std::nullopt};
}

DiagnosticIssue commandFailedIssue(const KelvaneError& error) {
    return DiagnosticIssue{DiagnosticCode::commandIgnored, DiagnosticSeverity::error, "Volume command failed.",
                           error.text()};
}

DiagnosticIssue ddcFallbackIssue() {
    return DiagnosticIssue{DiagnosticCode::ddcCommandFailed, DiagnosticSeverity::warning,
                           "Monitor hardware volume failed, so Kelvane switched to software volume.",
                           "Check whether the monitor supports DDC/CI volume over this cable."};
}

DiagnosticIssue softwareRestoreFailedIssue(const KelvaneError& error) {
    return DiagnosticIssue{DiagnosticCode::commandIgnored, DiagnosticSeverity::error,
                           "Software volume could not be restored after enabling Kelvane.", error.text()};
}

} // namespace kelvane
