/*
 * Ties each equalizer preset to its stored text, its shown name and its band gains. JSON uses the
 * raw text from the name table, while the shown name comes from the message table, so changing a
 * message leaves stored presets readable. The gains are plain numbers matched to bands by
 * position.
 */
#include "core/EQPresetName.h"

#include "messages/MessageTable.h"

#include "core/JSONObjectReader.h"
#include "core/RawValueNames.h"

#include <nlohmann/json.hpp>

namespace kelvane {

namespace {
// Listed in the same order as the enumerators; keep the two in step when adding a preset.
constexpr RawValueNames<EQPresetName, 6> eQPresetNameNames({
    "flat",
    "voice",
    "movie",
    "music",
    "night",
    "custom",
});
}  // namespace

std::string_view rawValue(EQPresetName value) { return eQPresetNameNames.name(value); }

std::optional<EQPresetName> parseEQPresetName(std::string_view text) { return eQPresetNameNames.parse(text); }

void to_json(nlohmann::json& json, EQPresetName value) { json = std::string(rawValue(value)); }

void from_json(const nlohmann::json& json, EQPresetName& value) {
    value = JSONObjectReader::parseRawValue<EQPresetName>(json, "EQPresetName", parseEQPresetName);
}

const std::array<EQPresetName, 6>& allEQPresetNames() {
    static constexpr std::array<EQPresetName, 6> all{EQPresetName::flat,  EQPresetName::voice, EQPresetName::movie,
                                                     EQPresetName::music, EQPresetName::night, EQPresetName::custom};
    return all;
}

std::string_view displayName(EQPresetName value) {
    switch (value) {
    case EQPresetName::flat:
        return messageText(MessageID::presetFlat);
    case EQPresetName::voice:
        return messageText(MessageID::presetVoice);
    case EQPresetName::movie:
        return messageText(MessageID::presetMovie);
    case EQPresetName::music:
        return messageText(MessageID::presetMusic);
    case EQPresetName::night:
        return messageText(MessageID::presetNight);
    case EQPresetName::custom:
        return messageText(MessageID::presetCustom);
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return messageText(MessageID::presetCustom);
}

// Position picks the band: `voice` gives -3 dB to the 60 Hz band and 4 dB to the 1000 Hz one. The
// empty result for `custom` makes `EQProfile::bandsForPreset` leave the default bands flat.
std::optional<std::array<double, 5>> presetGains(EQPresetName value) {
    using Gains = std::array<double, 5>;
    switch (value) {
    case EQPresetName::flat:
        return Gains{0, 0, 0, 0, 0};
    case EQPresetName::voice:
        return Gains{-3, -1, 4, 3, 0};
    case EQPresetName::movie:
        return Gains{4, 2, -1, 1, 3};
    case EQPresetName::music:
        return Gains{3, 1, 0, 2, 4};
    case EQPresetName::night:
        return Gains{2, 0, 0, -1, -3};
    case EQPresetName::custom:
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace kelvane
