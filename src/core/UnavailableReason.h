#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace kelvane {

enum class UnavailableReason {
    noOutputDevice,
    kelvaneDisabled,
    fixedVolumeDeviceUnsupported,
    softwareFallbackUnavailable,
};

// The raw text of a case is its name.
[[nodiscard]] std::string_view rawValue(UnavailableReason value);
[[nodiscard]] std::optional<UnavailableReason> parseUnavailableReason(std::string_view text);

void to_json(nlohmann::json& json, UnavailableReason value);
void from_json(const nlohmann::json& json, UnavailableReason& value);

}  // namespace kelvane
