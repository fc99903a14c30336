/*
 * Converts the permission pair to and from a JSON object with one entry per permission. The key
 * strings must match in both directions, or a written state could not be read back.
 */
#include "core/PermissionState.h"

#include "core/JSONObjectReader.h"

#include <nlohmann/json.hpp>

namespace kelvane {

void to_json(nlohmann::json& json, const PermissionState& value) {
    json = nlohmann::json{{"accessibility", value.accessibility}, {"systemAudioCapture", value.systemAudioCapture}};
}

void from_json(const nlohmann::json& json, PermissionState& value) {
    const JSONObjectReader reader(json, "PermissionState");
    // Decoding goes into a local, so `value` stays untouched if a read throws.
    PermissionState decoded;
    decoded.accessibility =
        reader.rawValue<PermissionStatus>("accessibility", "PermissionStatus", parsePermissionStatus);
    decoded.systemAudioCapture =
        reader.rawValue<PermissionStatus>("systemAudioCapture", "PermissionStatus", parsePermissionStatus);
    value = decoded;
}

} // namespace kelvane
