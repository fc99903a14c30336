/*
 * Computes the next volume together with the level a later unmute returns to, from the inputs
 * alone, by reducing them to a fallback level and a base that the lambda chosen by the command
 * then works from.
 */
#include "core/VolumeReducer.h"

#include "core/Overloaded.h"

#include <algorithm>
#include <variant>

namespace kelvane {

VolumeReducer::VolumeReducer(double stepSize) : stepSize_(VolumeSnapshot::clamp(stepSize)) {}

VolumeReducer::Reduction VolumeReducer::reduce(const VolumeSnapshot& current, const VolumeCommand& command,
                                               double lastAudibleLevel) const {
    const double step = stepSize_;
    // Never below one step, so unmuting after reaching zero is always audible.
    const double fallback = std::max(VolumeSnapshot::clamp(lastAudibleLevel), step);

    // Zero mutes and keeps the remembered level.
    const auto settingLevel = [fallback](double requested) -> Reduction {
        const double level = VolumeSnapshot::clamp(requested);
        if (level == 0.0) {
            return {VolumeSnapshot(0.0, true), fallback};
        }
        return {VolumeSnapshot(level, false), level};
    };
    const auto muting = [&current, fallback]() -> Reduction {
        // The constructor clamps the level, so a decoded 1.4 is remembered as 1.
        const VolumeSnapshot muted(current.level, true);
        return {muted, muted.level > 0.0 ? muted.level : fallback};
    };
    const auto unmuting = [fallback]() -> Reduction { return {VolumeSnapshot(fallback, false), fallback}; };
    // A step from a muted volume starts at the remembered level: with 0.4 remembered and a step of
    // 0.1, StepUp gives an unmuted 0.5. StepDown from an unmuted 0.05 asks for -0.05, which
    // settingLevel clamps to 0 and so mutes.
    const double base = current.isMuted ? fallback : current.level;

    return std::visit(
        Overloaded{
            [&](const VolumeCommand::SetLevel& setLevel) { return settingLevel(setLevel.level); },
            [&](const VolumeCommand::SetMuted& setMuted) { return setMuted.muted ? muting() : unmuting(); },
            [&](const VolumeCommand::ToggleMute&) { return current.isMuted ? unmuting() : muting(); },
            [&](const VolumeCommand::StepUp&) -> Reduction {
                const double level = VolumeSnapshot::clamp(base + step);
                return {VolumeSnapshot(level, false), level};
            },
            [&](const VolumeCommand::StepDown&) { return settingLevel(base - step); },
        },
        command.payload());
}

}  // namespace kelvane
