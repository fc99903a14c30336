#pragma once

#include "core/ControlMode.h"

namespace kelvane {

// The coarse kind of a control mode, as the dial draws it.
enum class GlassDialModeKind {
    software,
    hardware,
    system,
    disabled,
    unavailable,
};

// Every unavailable mode is `unavailable`, whatever its reason.
[[nodiscard]] GlassDialModeKind modeKind(const ControlMode& mode) noexcept;

}  // namespace kelvane
