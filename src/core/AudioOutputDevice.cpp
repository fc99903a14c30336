/*
 * Converts an output device to and from a JSON object. The identifier, name, transport and native
 * volume flag are written unconditionally, while the unique identifier is a member only when the
 * device has one.
 */
#include "core/AudioOutputDevice.h"

#include "core/JSONObjectReader.h"

#include <nlohmann/json.hpp>

namespace kelvane {

void to_json(nlohmann::json& json, const AudioOutputDevice& value) {
    json = nlohmann::json{{"id", value.id},
                          {"name", value.name},
                          {"transport", value.transport},
                          {"supportsNativeVolume", value.supportsNativeVolume}};
    // Absence is expressed by leaving the key out, not by writing null.
    if (value.coreAudioUID) {
        json["coreAudioUID"] = *value.coreAudioUID;
    }
}

void from_json(const nlohmann::json& json, AudioOutputDevice& value) {
    const JSONObjectReader reader(json, "AudioOutputDevice");
    // Decoding into a local and assigning last keeps the caller's value unchanged if a read
    // throws.
    AudioOutputDevice decoded;
    decoded.id = reader.string("id");
    decoded.name = reader.string("name");
    decoded.transport = reader.rawValue<AudioTransport>("transport", "AudioTransport", parseAudioTransport);
    decoded.supportsNativeVolume = reader.boolean("supportsNativeVolume");
    decoded.coreAudioUID = reader.optionalString("coreAudioUID");
    value = std::move(decoded);
}

}  // namespace kelvane
