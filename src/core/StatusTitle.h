#pragma once

#include "core/KelvaneState.h"

#include <cstdint>
#include <string>

namespace kelvane {

// The level times 100, halves rounded away from zero, not clamped. A
// non-finite level gives 0 and a level beyond the 64-bit range saturates, so
// a state built by hand can never make the conversion undefined.
[[nodiscard]] std::int64_t levelPercent(double level) noexcept;

// "Off" when control is switched off, else "Muted" when muted, else the
// percent followed by "%".
[[nodiscard]] std::string statusTitle(const KelvaneState& state);

}  // namespace kelvane
