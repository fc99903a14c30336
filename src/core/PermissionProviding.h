#pragma once

#include "core/PermissionState.h"

namespace kelvane {

// Reports the accessibility and system-audio-capture permissions.
class PermissionProviding {
public:
    virtual ~PermissionProviding() = default;

    // Never fails.
    [[nodiscard]] virtual PermissionState currentPermissionState() = 0;
};

} // namespace kelvane
