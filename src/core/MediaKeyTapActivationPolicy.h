#pragma once

#include "core/KelvaneState.h"

// When the system-wide volume-key capture should run.
namespace kelvane::MediaKeyTapActivationPolicy {

// Exactly when control is switched on and the Accessibility permission is
// granted; the mode, the output and the audio-capture permission play no part,
// so the keys stay captured while no mode is available.
[[nodiscard]] bool shouldEnableTap(const KelvaneState& state) noexcept;

} // namespace kelvane::MediaKeyTapActivationPolicy
