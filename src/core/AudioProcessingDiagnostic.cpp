/*
 * Ties each equalizer diagnostic to its raw name, its JSON text and the phrase shown to the user.
 * Both directions of the raw name go through one table, so writing and parsing cannot drift apart.
 * The phrases come from the message table instead and play no part in the JSON.
 */
#include "core/AudioProcessingDiagnostic.h"

#include "messages/MessageTable.h"

#include "core/JSONObjectReader.h"
#include "core/RawValueNames.h"

#include <nlohmann/json.hpp>

namespace kelvane {

namespace {
// Position is the only link between a name and its enumerator: a new case needs its name at the
// same place here and the count raised.
constexpr RawValueNames<AudioProcessingDiagnostic, 5> audioProcessingDiagnosticNames({
    "softwareAvailable",
    "ddcHardwareMode",
    "systemVolumeMode",
    "outputUnsupported",
    "unknown",
});
}  // namespace

std::string_view rawValue(AudioProcessingDiagnostic value) { return audioProcessingDiagnosticNames.name(value); }

std::optional<AudioProcessingDiagnostic> parseAudioProcessingDiagnostic(std::string_view text) {
    return audioProcessingDiagnosticNames.parse(text);
}

void to_json(nlohmann::json& json, AudioProcessingDiagnostic value) { json = std::string(rawValue(value)); }

void from_json(const nlohmann::json& json, AudioProcessingDiagnostic& value) {
    value = JSONObjectReader::parseRawValue<AudioProcessingDiagnostic>(json, "AudioProcessingDiagnostic",
                                                                       parseAudioProcessingDiagnostic);
}

std::string_view reasonText(AudioProcessingDiagnostic value) {
    switch (value) {
    case AudioProcessingDiagnostic::softwareAvailable:
        // Empty because there is nothing to explain; audioProcessingDiagnosticIssue tests
        // isAvailable first and so does not put this into its message.
        return "";
    case AudioProcessingDiagnostic::ddcHardwareMode:
        return messageText(MessageID::reasonDDCHardwareMode);
    case AudioProcessingDiagnostic::systemVolumeMode:
        return messageText(MessageID::reasonSystemVolumeMode);
    case AudioProcessingDiagnostic::outputUnsupported:
        return messageText(MessageID::reasonOutputUnsupported);
    case AudioProcessingDiagnostic::unknown:
        return messageText(MessageID::reasonUnknownMode);
    }
    // Reached only by a value outside the enumerators, such as a cast integer, which then reads
    // like `unknown`.
    return messageText(MessageID::reasonUnknownMode);
}

bool isAvailable(AudioProcessingDiagnostic value) { return value == AudioProcessingDiagnostic::softwareAvailable; }

}  // namespace kelvane
