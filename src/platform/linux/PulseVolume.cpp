/*
 * Converts between per-channel PulseAudio volumes and one level taken from the loudest channel,
 * both ways through a pa_cvolume.
 */
#include "platform/linux/PulseVolume.h"

#include <pulse/volume.h>

#include <algorithm>
#include <cmath>

namespace kelvane::platform {
namespace {

pa_cvolume toCVolume(const std::vector<std::uint32_t>& channelVolumes) {
    pa_cvolume volume{};
    // The values array holds PA_CHANNELS_MAX entries, so channels beyond that are dropped, also
    // from the scaled result.
    volume.channels = static_cast<std::uint8_t>(std::min<std::size_t>(channelVolumes.size(), PA_CHANNELS_MAX));
    for (std::size_t i = 0; i < volume.channels; ++i) volume.values[i] = channelVolumes[i];
    return volume;
}

}  // namespace

float pulseVolumeScalar(const std::vector<std::uint32_t>& channelVolumes) {
    if (channelVolumes.empty()) return 0.0f;
    const pa_cvolume volume = toCVolume(channelVolumes);
    return static_cast<float>(static_cast<double>(pa_cvolume_max(&volume)) / PA_VOLUME_NORM);
}

std::vector<std::uint32_t> pulseScaledVolumes(const std::vector<std::uint32_t>& channelVolumes, float scalar) {
    // Must come before the clamp, which would pass NaN through to lround.
    if (!std::isfinite(scalar)) scalar = 0.0f;
    scalar = std::clamp(scalar, 0.0f, 1.0f);
    pa_cvolume volume = toCVolume(channelVolumes);
    if (scalar >= 1.0f && volume.channels > 0 && pa_cvolume_max(&volume) > PA_VOLUME_NORM) {
        return {volume.values, volume.values + volume.channels};
    }
    const auto target = static_cast<pa_volume_t>(std::lround(static_cast<double>(scalar) * PA_VOLUME_NORM));
    // With PA_VOLUME_NORM at 65536, {65536, 32768} at 0.5 gives target 32768 and so {32768,
    // 16384}. An empty vector skips the scaling and comes back empty.
    if (volume.channels > 0) pa_cvolume_scale(&volume, target);
    return {volume.values, volume.values + volume.channels};
}

}  // namespace kelvane::platform
