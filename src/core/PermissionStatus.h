#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace kelvane {

enum class PermissionStatus {
    granted,
    denied,
    notDetermined,
};

// The raw text of a case is its name.
[[nodiscard]] std::string_view rawValue(PermissionStatus value);
[[nodiscard]] std::optional<PermissionStatus> parsePermissionStatus(std::string_view text);

void to_json(nlohmann::json& json, PermissionStatus value);
void from_json(const nlohmann::json& json, PermissionStatus& value);

// Only `granted` counts: `denied` and `notDetermined` are treated alike.
[[nodiscard]] bool isGranted(PermissionStatus value);

}  // namespace kelvane
