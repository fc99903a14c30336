#pragma once

#include "core/KelvaneState.h"

// When the system-wide volume-key capture should run.
namespace kelvane::MediaKeyTapActivationPolicy {

// Exactly when control is switched on and the volume keys are free; the mode
// and the output play no part, so the keys stay captured while no mode is
// available.
[[nodiscard]] bool shouldEnableTap(const KelvaneState& state) noexcept;

}  // namespace kelvane::MediaKeyTapActivationPolicy
