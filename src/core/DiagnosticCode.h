/*
 * Declares the codes that identify a diagnostic, with their conversions to text and JSON.
 */
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace kelvane {

// Values run from 0 in declaration order and the name table lists its texts in the same order, so
// a case is added or moved in both.
enum class DiagnosticCode {
    noOutputDevice,
    accessibilityPermissionMissing,
    systemAudioCapturePermissionMissing,
    ddcUnavailable,
    ddcCommandFailed,
    softwareFallbackActive,
    softwareFallbackUnavailable,
    audioProcessingActive,
    eqUnavailable,
    commandIgnored,
};

// The raw text of a case is its name.
[[nodiscard]] std::string_view rawValue(DiagnosticCode value);
[[nodiscard]] std::optional<DiagnosticCode> parseDiagnosticCode(std::string_view text);

void to_json(nlohmann::json& json, DiagnosticCode value);
void from_json(const nlohmann::json& json, DiagnosticCode& value);

} // namespace kelvane
