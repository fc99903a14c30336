/*
 * Maps diagnostic codes to raw names and back, for JSON and for the text export, through one
 * table.
 */
#include "core/DiagnosticCode.h"

#include "core/JSONObjectReader.h"
#include "core/RawValueNames.h"

#include <nlohmann/json.hpp>

namespace kelvane {

namespace {
// The names follow the enumerator order, since nothing else pairs them. Inserting a code in the
// middle of the enum without doing the same here would shift the names of all later codes.
constexpr RawValueNames<DiagnosticCode, 10> diagnosticCodeNames({
    "noOutputDevice",
    "volumeKeysTaken",
    "ddcUnavailable",
    "ddcCommandFailed",
    "softwareFallbackActive",
    "softwareFallbackUnavailable",
    "audioProcessingActive",
    "eqUnavailable",
    "commandIgnored",
    "i2cAccessMissing",
});
}  // namespace

std::string_view rawValue(DiagnosticCode value) { return diagnosticCodeNames.name(value); }

std::optional<DiagnosticCode> parseDiagnosticCode(std::string_view text) { return diagnosticCodeNames.parse(text); }

void to_json(nlohmann::json& json, DiagnosticCode value) { json = std::string(rawValue(value)); }

// Goes through the same parse function that callers use for plain text.
void from_json(const nlohmann::json& json, DiagnosticCode& value) {
    value = JSONObjectReader::parseRawValue<DiagnosticCode>(json, "DiagnosticCode", parseDiagnosticCode);
}

}  // namespace kelvane
