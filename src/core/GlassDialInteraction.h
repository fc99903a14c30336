#pragma once

#include "core/GlassDialStepDirection.h"
#include "core/VolumeCommand.h"

#include <cstdint>

// What a dial gesture, a mute click or an arrow-key step on the panel means.
namespace kelvane::GlassDialInteraction {

// `setLevel` with the percent clamped to 0...100, as a fraction (37 gives 0.37).
[[nodiscard]] VolumeCommand command(std::int64_t percent) noexcept;

// Always `toggleMute`.
[[nodiscard]] VolumeCommand muteCommand() noexcept;

// A step of 2 points, or 10 for a large step, then clamped to 0...100, so an
// out-of-range start is pulled into range.
[[nodiscard]] std::int64_t steppedPercent(std::int64_t from, GlassDialStepDirection direction,
                                          bool largeStep) noexcept;

}  // namespace kelvane::GlassDialInteraction
