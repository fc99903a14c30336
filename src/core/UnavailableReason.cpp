/*
 * Links each reason for having no control mode to its raw text, with one table behind both the
 * plain and the JSON conversions.
 */
#include "core/UnavailableReason.h"

#include "core/JSONObjectReader.h"
#include "core/RawValueNames.h"

#include <nlohmann/json.hpp>

namespace kelvane {

namespace {
// Looked up by the enumerator's value, so the names must stand in the order `UnavailableReason`
// declares its cases. A new case needs its name here and a larger count.
constexpr RawValueNames<UnavailableReason, 4> unavailableReasonNames({
    "noOutputDevice",
    "kelvaneDisabled",
    "fixedVolumeDeviceUnsupported",
    "softwareFallbackUnavailable",
});
}  // namespace

std::string_view rawValue(UnavailableReason value) { return unavailableReasonNames.name(value); }

std::optional<UnavailableReason> parseUnavailableReason(std::string_view text) {
    return unavailableReasonNames.parse(text);
}

void to_json(nlohmann::json& json, UnavailableReason value) { json = std::string(rawValue(value)); }

void from_json(const nlohmann::json& json, UnavailableReason& value) {
    value = JSONObjectReader::parseRawValue<UnavailableReason>(json, "UnavailableReason", parseUnavailableReason);
}

}  // namespace kelvane
