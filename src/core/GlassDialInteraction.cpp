#include "core/GlassDialInteraction.h"

#include <algorithm>

namespace kelvane::GlassDialInteraction {

namespace {

constexpr std::int64_t smallStep = 2;
constexpr std::int64_t largeStep = 10;

}  // namespace

VolumeCommand command(std::int64_t percent) noexcept {
    const auto clamped = std::clamp<std::int64_t>(percent, 0, 100);
    return VolumeCommand::setLevel(static_cast<double>(clamped) / 100.0);
}

VolumeCommand muteCommand() noexcept { return VolumeCommand::toggleMute(); }

std::int64_t steppedPercent(std::int64_t from, GlassDialStepDirection direction, bool large) noexcept {
    const std::int64_t step = large ? largeStep : smallStep;
    // Any start more than a step outside 0...100 ends at the same bound, so
    // narrowing it first changes no result and keeps the sum from overflowing.
    const auto start = std::clamp<std::int64_t>(from, -largeStep, 100 + largeStep);
    const std::int64_t sum = direction == GlassDialStepDirection::up ? start + step : start - step;
    return std::clamp<std::int64_t>(sum, 0, 100);
}

}  // namespace kelvane::GlassDialInteraction
