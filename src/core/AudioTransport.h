#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace kelvane {

enum class AudioTransport {
    builtIn,
    bluetooth,
    usb,
    hdmi,
    displayPort,
    airPlay,
    aggregate,
    unknown,
};

// The raw text of a case is its name.
[[nodiscard]] std::string_view rawValue(AudioTransport value);
[[nodiscard]] std::optional<AudioTransport> parseAudioTransport(std::string_view text);

void to_json(nlohmann::json& json, AudioTransport value);
void from_json(const nlohmann::json& json, AudioTransport& value);

// True exactly for the transports of monitors with speakers (HDMI, DisplayPort).
[[nodiscard]] bool isExternalDisplayLike(AudioTransport value);

}  // namespace kelvane
