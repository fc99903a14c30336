#pragma once

#include <cstdint>
#include <vector>

namespace kelvane::platform {

// The overall level of a sink as desktop sound settings show it: the loudest
// channel relative to PA_VOLUME_NORM (1.0 is 100 %; above 1 is amplified).
// No channels read as 0.
float pulseVolumeScalar(const std::vector<std::uint32_t>& channelVolumes);

// `channelVolumes` rescaled so that their loudest channel has `scalar` (0 to 1,
// anything else clamped, non-finite read as 0) and the balance between them is
// kept, as pa_cvolume_scale does. Channels all at zero come back equal. Full
// scale leaves a sink amplified above 100 % as it is: it reads as full scale,
// so Volume Up there writes full scale, and that must not make it quieter.
std::vector<std::uint32_t> pulseScaledVolumes(const std::vector<std::uint32_t>& channelVolumes, float scalar);

}  // namespace kelvane::platform
