#pragma once

#include "core/DisplayControlTarget.h"
#include "core/VolumeSnapshot.h"

namespace kelvane {

// The monitor's speaker volume over DDC/CI. Failures raise KelvaneError.
class DDCVolumeControlling {
public:
    virtual ~DDCVolumeControlling() = default;

    [[nodiscard]] virtual VolumeSnapshot readVolume(const DisplayControlTarget& display) = 0;
    // Sets exactly the given level and mute flag.
    virtual void setVolume(const VolumeSnapshot& volume, const DisplayControlTarget& display) = 0;
};

}  // namespace kelvane
