/*
 * Converts the permission state to and from a JSON object whose `volumeKeys` entry holds the
 * status.
 */
#include "core/PermissionState.h"

#include "core/JSONObjectReader.h"

#include <nlohmann/json.hpp>

namespace kelvane {

void to_json(nlohmann::json& json, const PermissionState& value) {
    json = nlohmann::json{{"volumeKeys", value.volumeKeys}};
}

void from_json(const nlohmann::json& json, PermissionState& value) {
    const JSONObjectReader reader(json, "PermissionState");
    PermissionState decoded;
    decoded.volumeKeys = reader.rawValue<PermissionStatus>("volumeKeys", "PermissionStatus", parsePermissionStatus);
    // Assigned last, so a read that throws leaves the caller's value as it was.
    value = decoded;
}

}  // namespace kelvane
