/*
 * Renders diagnostics as plain text, one issue after another, separated by line breaks.
 */
#include "core/DiagnosticsExport.h"

namespace kelvane {

// A warning with a suggestion becomes "[warning] ddcCommandFailed: message Suggestion: text";
// without one the line ends after the message.
std::string diagnosticExportLine(const DiagnosticIssue& issue) {
    std::string line = "[";
    line += rawValue(issue.severity);
    line += "] ";
    line += rawValue(issue.code);
    line += ": ";
    line += issue.message;
    if (issue.recoverySuggestion) {
        line += " Suggestion: ";
        line += *issue.recoverySuggestion;
    }
    return line;
}

std::string diagnosticsExport(const std::vector<DiagnosticIssue>& issues) {
    std::string text;
    bool first = true;
    for (const DiagnosticIssue& issue : issues) {
        // The break goes before every issue but the first, so the text has no trailing newline and
        // an empty list gives an empty string.
        if (!first) {
            text += '\n';
        }
        first = false;
        text += diagnosticExportLine(issue);
    }
    return text;
}

}  // namespace kelvane
