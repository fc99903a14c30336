/*
 * Decides which volume writes bring the stages to one level and in what order, and scales channel
 * volumes to that level. The functions work only from the values passed in and keep nothing
 * between calls. pulseCarryLevel alone talks to the server: it sends what pulseCarriedVolumes
 * worked out, volume first, then mute.
 */
#include "platform/linux/PulseLevelStages.h"

#include <algorithm>

namespace kelvane::platform {
namespace {

// Channels past PA_CHANNELS_MAX are dropped, since `values` is a fixed array of that length.
pa_cvolume toCVolume(const std::vector<std::uint32_t>& channelVolumes) {
    pa_cvolume volume{};
    volume.channels = static_cast<std::uint8_t>(std::min<std::size_t>(channelVolumes.size(), PA_CHANNELS_MAX));
    for (std::size_t i = 0; i < volume.channels; ++i) volume.values[i] = channelVolumes[i];
    return volume;
}

}  // namespace

std::vector<PulseLevelStage> pulseLevelStageWrites(const PulseLevelStages& now, pa_volume_t level) {
    std::vector<PulseLevelStage> lowerings;
    std::vector<PulseLevelStage> raises;
    bool blocked = false;  // a lowering that must wait, and every raise with it
    if (level < now.device) lowerings.push_back(PulseLevelStage::device);
    if (level > now.device) raises.push_back(PulseLevelStage::device);
    // With both stages at 40000 and level 50000, the stream is lowered and then the device raised.
    // If the stream cannot be written, the result is empty. At level 30000 the device is lowered
    // first and the stream raised after it; an unwritable stream then leaves just the device's
    // lowering.
    if (now.stream && *now.stream != level) {
        // The stream carries the inverse: a higher level is a lower stream gain.
        const bool lowers = level > *now.stream;
        if (!now.streamWritable) {
            blocked = lowers;
        } else {
            (lowers ? lowerings : raises).push_back(PulseLevelStage::bridgeStream);
        }
    }
    if (!blocked) lowerings.insert(lowerings.end(), raises.begin(), raises.end());
    return lowerings;
}

pa_volume_t pulseInverseVolume(pa_volume_t level) {
    if (level == PA_VOLUME_MUTED) return PA_VOLUME_NORM;
    // Level 32768, half of PA_VOLUME_NORM, gives 131072, twice it.
    const pa_volume_t inverse = pa_sw_volume_divide(PA_VOLUME_NORM, level);
    return inverse > PA_VOLUME_MAX ? PA_VOLUME_MAX : inverse;
}

pa_volume_t pulseLoudestVolume(const std::vector<std::uint32_t>& channelVolumes) {
    if (channelVolumes.empty()) return PA_VOLUME_MUTED;
    const pa_cvolume volume = toCVolume(channelVolumes);
    return pa_cvolume_max(&volume);
}

std::vector<std::uint32_t> pulseVolumesAtLevel(const std::vector<std::uint32_t>& channelVolumes, pa_volume_t level) {
    pa_cvolume volume = toCVolume(channelVolumes);
    // pa_cvolume_scale takes no volume without channels, so empty input skips it and comes back
    // empty.
    if (volume.channels > 0) pa_cvolume_scale(&volume, level);
    return {volume.values, volume.values + volume.channels};
}

std::optional<std::vector<std::uint32_t>> pulseCarriedVolumes(const PulseSinkRecord& from,
                                                              const PulseSinkRecord& to) {
    if (from.channelVolumes.empty()) return std::nullopt;
    const pa_volume_t level = pulseLoudestVolume(from.channelVolumes);
    const pa_volume_t now = pulseLoudestVolume(to.channelVolumes);
    // A flat-volume device is only ever lowered: its volume, and the tap
    // sink's on such a server, follow the loudest stream instead of a level.
    if (level == now || (to.flatVolume && level > now)) return std::nullopt;
    // A tap at 32768 turns device channels {65536, 32768} into {32768, 16384}.
    return pulseVolumesAtLevel(to.channelVolumes, level);
}

int pulseCarryLevel(PulseAudioRequests& sinks, const PulseSinkRecord& from, const PulseSinkRecord& to) {
    if (const auto volumes = pulseCarriedVolumes(from, to)) {
        // A refused volume ends the call before the mute is tried.
        if (const int error = sinks.setSinkVolume(to.index, *volumes)) return error;
    }
    if (from.muted != to.muted) return sinks.setSinkMute(to.index, from.muted);
    return 0;
}

}  // namespace kelvane::platform
