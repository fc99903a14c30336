#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace kelvane {

enum class AudioProcessingDiagnostic {
    softwareAvailable,
    ddcHardwareMode,
    systemVolumeMode,
    outputUnsupported,
    unknown,
};

// The raw text of a case is its name.
[[nodiscard]] std::string_view rawValue(AudioProcessingDiagnostic value);
[[nodiscard]] std::optional<AudioProcessingDiagnostic> parseAudioProcessingDiagnostic(std::string_view text);

void to_json(nlohmann::json& json, AudioProcessingDiagnostic value);
void from_json(const nlohmann::json& json, AudioProcessingDiagnostic& value);

// The phrase completing "EQ is unavailable in "; empty for `softwareAvailable`.
[[nodiscard]] std::string_view reasonText(AudioProcessingDiagnostic value);
[[nodiscard]] bool isAvailable(AudioProcessingDiagnostic value);

}  // namespace kelvane
