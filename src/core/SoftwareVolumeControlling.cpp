/*
 * Supplies the defaults for pipelines without equalizer or meters: a profile is ignored and levels
 * read zero.
 */
#include "core/SoftwareVolumeControlling.h"

namespace kelvane {

void SoftwareVolumeControlling::setEQProfile(const EQProfile& /*profile*/, const AudioOutputDevice& /*device*/) {}

SoundLevelSnapshot SoftwareVolumeControlling::readLevels(const AudioOutputDevice& /*device*/) {
    return SoundLevelSnapshot::zero();
}

}  // namespace kelvane
