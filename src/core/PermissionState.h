#pragma once

#include "core/PermissionStatus.h"

#include <nlohmann/json_fwd.hpp>

namespace kelvane {

// What the desktop lets Kelvane take. Recording the output needs no grant
// on Linux, so the volume keys are all there is.
struct PermissionState {
    // Whether the keyboard's volume keys are free for Kelvane to capture.
    PermissionStatus volumeKeys = PermissionStatus::notDetermined;

    [[nodiscard]] static PermissionState allGranted() { return PermissionState{PermissionStatus::granted}; }

    bool operator==(const PermissionState&) const = default;
};

void to_json(nlohmann::json& json, const PermissionState& value);
void from_json(const nlohmann::json& json, PermissionState& value);

}  // namespace kelvane
