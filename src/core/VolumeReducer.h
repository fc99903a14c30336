#pragma once

#include "core/VolumeCommand.h"
#include "core/VolumeSnapshot.h"

namespace kelvane {

// Turns one volume command into the next volume, the same way for every
// control mode. The caller owns the remembered audible level (the level a
// later unmute returns to): it passes it in and stores what comes back.
class VolumeReducer {
public:
    struct Reduction {
        VolumeSnapshot next;
        // The new remembered audible level.
        double lastAudibleLevel = 0.0;

        bool operator==(const Reduction&) const = default;
    };

    // A non-finite step gives 0; otherwise the step is clamped to [0, 1].
    explicit VolumeReducer(double stepSize);

    [[nodiscard]] double stepSize() const noexcept { return stepSize_; }

    [[nodiscard]] Reduction reduce(const VolumeSnapshot& current, const VolumeCommand& command,
                                   double lastAudibleLevel) const;

    bool operator==(const VolumeReducer&) const = default;

private:
    double stepSize_;
};

}  // namespace kelvane
