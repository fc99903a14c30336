#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace kelvane {

enum class DiagnosticCode {
    noOutputDevice,
    // Another program holds the volume keys.
    volumeKeysTaken,
    ddcUnavailable,
    ddcCommandFailed,
    softwareFallbackActive,
    softwareFallbackUnavailable,
    audioProcessingActive,
    eqUnavailable,
    commandIgnored,
    // DDC/CI could not be tried: the I2C device nodes are missing or not ours to open.
    i2cAccessMissing,
};

// The raw text of a case is its name.
[[nodiscard]] std::string_view rawValue(DiagnosticCode value);
[[nodiscard]] std::optional<DiagnosticCode> parseDiagnosticCode(std::string_view text);

void to_json(nlohmann::json& json, DiagnosticCode value);
void from_json(const nlohmann::json& json, DiagnosticCode& value);

}  // namespace kelvane
