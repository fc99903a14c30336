#pragma once

#include "core/AudioOutputDevice.h"
#include "core/VolumeSnapshot.h"

namespace kelvane {

// The platform's own volume of a device. Failures raise KelvaneError.
class SystemVolumeControlling {
public:
    virtual ~SystemVolumeControlling() = default;

    [[nodiscard]] virtual VolumeSnapshot readVolume(const AudioOutputDevice& device) = 0;
    // Sets exactly the given level and mute flag.
    virtual void setVolume(const VolumeSnapshot& volume, const AudioOutputDevice& device) = 0;
};

}  // namespace kelvane
