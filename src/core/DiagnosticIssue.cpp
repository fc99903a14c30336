/*
 * Converts one diagnostics entry to and from a JSON object, with code and severity as raw names
 * and the suggestion as a member only when present.
 */
#include "core/DiagnosticIssue.h"

#include "core/JSONObjectReader.h"

#include <nlohmann/json.hpp>

namespace kelvane {

void to_json(nlohmann::json& json, const DiagnosticIssue& value) {
    json = nlohmann::json{{"code", value.code}, {"severity", value.severity}, {"message", value.message}};
    // An engaged but empty suggestion is still written; only a missing one drops the key.
    if (value.recoverySuggestion) {
        json["recoverySuggestion"] = *value.recoverySuggestion;
    }
}

void from_json(const nlohmann::json& json, DiagnosticIssue& value) {
    const JSONObjectReader reader(json, "DiagnosticIssue");
    // Filled completely before the assignment, so a failed read does not leave a half-changed
    // issue.
    DiagnosticIssue decoded;
    decoded.code = reader.rawValue<DiagnosticCode>("code", "DiagnosticCode", parseDiagnosticCode);
    decoded.severity = reader.rawValue<DiagnosticSeverity>("severity", "DiagnosticSeverity", parseDiagnosticSeverity);
    decoded.message = reader.string("message");
    decoded.recoverySuggestion = reader.optionalString("recoverySuggestion");
    value = std::move(decoded);
}

}  // namespace kelvane
