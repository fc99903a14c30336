/*
 * Links each permission status to its raw text through one table, used by `name` for writing and
 * by `parse` for reading.
 */
#include "core/PermissionStatus.h"

#include "core/JSONObjectReader.h"
#include "core/RawValueNames.h"

#include <nlohmann/json.hpp>

namespace kelvane {

namespace {
// Indexed by the enumerator's value, so the entries must keep the order of the declaration:
// `denied` is 1 and takes the second name.
constexpr RawValueNames<PermissionStatus, 3> permissionStatusNames({
    "granted",
    "denied",
    "notDetermined",
});
}  // namespace

std::string_view rawValue(PermissionStatus value) { return permissionStatusNames.name(value); }

std::optional<PermissionStatus> parsePermissionStatus(std::string_view text) {
    return permissionStatusNames.parse(text);
}

void to_json(nlohmann::json& json, PermissionStatus value) { json = std::string(rawValue(value)); }

void from_json(const nlohmann::json& json, PermissionStatus& value) {
    value = JSONObjectReader::parseRawValue<PermissionStatus>(json, "PermissionStatus", parsePermissionStatus);
}

bool isGranted(PermissionStatus value) { return value == PermissionStatus::granted; }

}  // namespace kelvane
