#pragma once

#include "core/PermissionStatus.h"

#include <nlohmann/json_fwd.hpp>

namespace kelvane {

struct PermissionState {
    // The right to capture the keyboard's volume keys.
    PermissionStatus accessibility = PermissionStatus::notDetermined;
    // The right to tap system audio for software processing.
    PermissionStatus systemAudioCapture = PermissionStatus::notDetermined;

    [[nodiscard]] static PermissionState allGranted() {
        return PermissionState{PermissionStatus::granted, PermissionStatus::granted};
    }

    bool operator==(const PermissionState&) const = default;
};

void to_json(nlohmann::json& json, const PermissionState& value);
void from_json(const nlohmann::json& json, PermissionState& value);

} // namespace kelvane
