#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string_view>

namespace kelvane {

enum class EQPresetName {
    flat,
    voice,
    movie,
    music,
    night,
    custom,
};

// The raw text of a case is its name.
[[nodiscard]] std::string_view rawValue(EQPresetName value);
[[nodiscard]] std::optional<EQPresetName> parseEQPresetName(std::string_view text);

void to_json(nlohmann::json& json, EQPresetName value);
void from_json(const nlohmann::json& json, EQPresetName& value);

// Every preset in display order.
[[nodiscard]] const std::array<EQPresetName, 6>& allEQPresetNames();

[[nodiscard]] std::string_view displayName(EQPresetName value);

// One gain in dB per default band, LOW to HIGH; absent for `custom`.
[[nodiscard]] std::optional<std::array<double, 5>> presetGains(EQPresetName value);

}  // namespace kelvane
