/*
 * Merges the device's volume with a kept level into a starting level.
 */
#include "core/SoftwareStartLevel.h"

#include <algorithm>

namespace kelvane {

VolumeSnapshot softwareStartLevel(const std::optional<VolumeSnapshot>& deviceVolume,
                                  const std::optional<VolumeSnapshot>& kept) {
    if (!deviceVolume) return kept.value_or(VolumeSnapshot::fullScale());
    if (!kept) return *deviceVolume;
    // Level and mute combine separately: device 0.6 muted with kept 0.4 unmuted starts at 0.4
    // muted.
    return VolumeSnapshot(std::min(deviceVolume->level, kept->level), deviceVolume->isMuted || kept->isMuted);
}

}  // namespace kelvane
