#pragma once

#include "core/DiagnosticIssue.h"

#include <string>
#include <vector>

namespace kelvane {

// "[severity] code: message", then " Suggestion: " and the suggestion when
// the issue has one.
[[nodiscard]] std::string diagnosticExportLine(const DiagnosticIssue& issue);

// One line per issue, in order, joined by single line feeds; no line feed
// after the last. An empty list gives an empty text.
[[nodiscard]] std::string diagnosticsExport(const std::vector<DiagnosticIssue>& issues);

}  // namespace kelvane
