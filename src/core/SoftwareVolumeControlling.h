#pragma once

#include "core/AudioOutputDevice.h"
#include "core/EQProfile.h"
#include "core/SoundLevelSnapshot.h"
#include "core/VolumeSnapshot.h"

namespace kelvane {

// The software volume, equalizer and meter pipeline of an output. Failures
// raise KelvaneError. An implementation without equalizer or meters may keep
// the default `setEQProfile` and `readLevels`.
class SoftwareVolumeControlling {
public:
    virtual ~SoftwareVolumeControlling() = default;

    // Whether the pipeline can run on that output at all. Never fails.
    [[nodiscard]] virtual bool isAvailable(const AudioOutputDevice& device) = 0;
    [[nodiscard]] virtual VolumeSnapshot readVolume(const AudioOutputDevice& device) = 0;
    // Starts the pipeline of that output when it is not running.
    virtual void setVolume(const VolumeSnapshot& volume, const AudioOutputDevice& device) = 0;
    // Applies the whole profile (enabled flag, preamp, band gains). Does nothing by default.
    virtual void setEQProfile(const EQProfile& profile, const AudioOutputDevice& device);
    // The latest meters of that output's pipeline; zero by default.
    [[nodiscard]] virtual SoundLevelSnapshot readLevels(const AudioOutputDevice& device);
    // Stops every running pipeline; a later `setVolume` can start one again. Never fails.
    virtual void stopAll() = 0;
};

}  // namespace kelvane
