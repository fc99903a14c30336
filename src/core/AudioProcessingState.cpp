/*
 * Converts the equalizer state to and from a JSON object with five members. The nested profile,
 * levels and diagnostic are converted by the JSON functions of their own types, so their format is
 * not fixed here.
 */
#include "core/AudioProcessingState.h"

#include "core/JSONObjectReader.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace kelvane {

void to_json(nlohmann::json& json, const AudioProcessingState& value) {
    json = nlohmann::json{{"profile", value.profile},
                          {"levels", value.levels},
                          {"diagnostic", value.diagnostic},
                          {"canSwitchToSoftware", value.canSwitchToSoftware},
                          {"boostHintVisible", value.boostHintVisible}};
}

void from_json(const nlohmann::json& json, AudioProcessingState& value) {
    const JSONObjectReader reader(json, "AudioProcessingState");
    // The target is assigned only after all five members were read, so a throw halfway cannot
    // leave a new profile beside old levels.
    AudioProcessingState decoded;
    decoded.profile = reader.member("profile").get<EQProfile>();
    decoded.levels = reader.member("levels").get<SoundLevelSnapshot>();
    // Unlike the two members above, the diagnostic is parsed from its raw name through the reader,
    // which is given the type name as well.
    decoded.diagnostic = reader.rawValue<AudioProcessingDiagnostic>("diagnostic", "AudioProcessingDiagnostic",
                                                                    parseAudioProcessingDiagnostic);
    decoded.canSwitchToSoftware = reader.boolean("canSwitchToSoftware");
    decoded.boostHintVisible = reader.boolean("boostHintVisible");
    value = std::move(decoded);
}

}  // namespace kelvane
