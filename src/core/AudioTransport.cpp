/*
 * Maps audio transports to raw names and JSON text through one shared table, and tells which
 * transports count as an external display.
 */
#include "core/AudioTransport.h"

#include "core/JSONObjectReader.h"
#include "core/RawValueNames.h"

#include <nlohmann/json.hpp>

namespace kelvane {

namespace {
// Names are matched by position, so they must keep the enumerator order: usb has index 2 and so
// takes the third name.
constexpr RawValueNames<AudioTransport, 8> audioTransportNames({
    "builtIn",
    "bluetooth",
    "usb",
    "hdmi",
    "displayPort",
    "airPlay",
    "aggregate",
    "unknown",
});
}  // namespace

std::string_view rawValue(AudioTransport value) { return audioTransportNames.name(value); }

std::optional<AudioTransport> parseAudioTransport(std::string_view text) { return audioTransportNames.parse(text); }

void to_json(nlohmann::json& json, AudioTransport value) { json = std::string(rawValue(value)); }

void from_json(const nlohmann::json& json, AudioTransport& value) {
    value = JSONObjectReader::parseRawValue<AudioTransport>(json, "AudioTransport", parseAudioTransport);
}

// Listing the accepted cases means a newly added transport yields false until it is named here.
bool isExternalDisplayLike(AudioTransport value) {
    return value == AudioTransport::hdmi || value == AudioTransport::displayPort;
}

}  // namespace kelvane
