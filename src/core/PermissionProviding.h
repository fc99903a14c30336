#pragma once

#include "core/PermissionState.h"

namespace kelvane {

// Reports whether the volume keys are free for Kelvane.
class PermissionProviding {
public:
    virtual ~PermissionProviding() = default;

    // Never fails.
    [[nodiscard]] virtual PermissionState currentPermissionState() = 0;
};

}  // namespace kelvane
