/*
 * Chooses the one diagnostic message worth showing.
 */
#include "core/PrimaryDiagnostic.h"

#include <algorithm>

namespace kelvane {

std::optional<std::string> primaryDiagnostic(const KelvaneState& state) {
    if (!state.isEnabled || state.diagnostics.empty()) {
        return std::nullopt;
    }
    const auto& issues = state.diagnostics;
    // The search keeps list order: warning, error A, error B gives A, while info, warning gives
    // the info.
    const auto error = std::find_if(issues.begin(), issues.end(), [](const DiagnosticIssue& issue) {
        return issue.severity == DiagnosticSeverity::error;
    });
    return error != issues.end() ? error->message : issues.front().message;
}

}  // namespace kelvane
