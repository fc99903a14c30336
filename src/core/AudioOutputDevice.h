#pragma once

#include "core/AudioTransport.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <utility>

namespace kelvane {

// The current default audio output as the audio device port reports it.
struct AudioOutputDevice {
    // The platform's numeric device identifier written in decimal.
    std::string id;
    std::string name;
    AudioTransport transport = AudioTransport::unknown;
    // The platform exposes a settable volume for this device.
    bool supportsNativeVolume = false;
    // The platform's persistent unique identifier, when the device has one.
    std::optional<std::string> coreAudioUID;

    bool operator==(const AudioOutputDevice&) const = default;
};

void to_json(nlohmann::json& json, const AudioOutputDevice& value);
void from_json(const nlohmann::json& json, AudioOutputDevice& value);

}  // namespace kelvane
