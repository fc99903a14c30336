/*
 * Maps the three severities to raw names and back, for JSON and for the bracketed prefix of
 * exported lines.
 */
#include "core/DiagnosticSeverity.h"

#include "core/JSONObjectReader.h"
#include "core/RawValueNames.h"

#include <nlohmann/json.hpp>

namespace kelvane {

namespace {
// Paired with the enumerators by position, so reordering one list without the other would swap the
// severities' names.
constexpr RawValueNames<DiagnosticSeverity, 3> diagnosticSeverityNames({
    "info",
    "warning",
    "error",
});
}  // namespace

std::string_view rawValue(DiagnosticSeverity value) { return diagnosticSeverityNames.name(value); }

std::optional<DiagnosticSeverity> parseDiagnosticSeverity(std::string_view text) {
    return diagnosticSeverityNames.parse(text);
}

void to_json(nlohmann::json& json, DiagnosticSeverity value) { json = std::string(rawValue(value)); }

void from_json(const nlohmann::json& json, DiagnosticSeverity& value) {
    value = JSONObjectReader::parseRawValue<DiagnosticSeverity>(json, "DiagnosticSeverity", parseDiagnosticSeverity);
}

}  // namespace kelvane
