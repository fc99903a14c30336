#pragma once

#include <pulse/volume.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/linux/PulseAudioRequests.h"
#include "platform/linux/PulseSinkRecord.h"

namespace kelvane::platform {

// While software volume runs on a device, its one level lives in three of the
// server's volumes: the tap sink's (the level itself: what the desktop shows
// and moves, applied as the streams are mixed, before the equalizer and the
// limiter), the device sink's (the level again, so that what reaches the
// device past the pipeline, such as a stream that names the device, is no
// louder), and the bridge's playback stream on the device, set to the inverse
// so that the processed sound is lowered once, not twice.
enum class PulseLevelStage { device, bridgeStream };

// Where the two stages after the tap sink stand.
struct PulseLevelStages {
    pa_volume_t device = PA_VOLUME_NORM;  // the device sink's loudest channel
    // The level the bridge's playback stream undoes (it carries the inverse);
    // none while no bridge plays on the device, or where the stream is left
    // at the device's volume (a flat-volume device).
    std::optional<pa_volume_t> stream;
    // False while the bridge's stream is playing but cannot be written yet
    // (it is being connected).
    bool streamWritable = true;
};

// The writes that bring the stages to `level`, in order; a stage that is not
// listed stays as it is for now. A change lowers one stage and raises the
// other (up: the stream's gain falls, the device rises; down: the reverse).
// The lowering goes first and a raise never goes before a lowering that
// cannot be made yet, so the processed sound stays within the old and the new
// level whenever the tap sink's own change reaches the device (the bridge's
// buffer delays it), and the device itself never stands above either.
std::vector<PulseLevelStage> pulseLevelStageWrites(const PulseLevelStages& now, pa_volume_t level);

// The stream volume that undoes `level` (in the server's scale, where volumes
// multiply): PA_VOLUME_NORM / level, at most PA_VOLUME_MAX; unity at 0, where
// the device is silent anyway.
pa_volume_t pulseInverseVolume(pa_volume_t level);

// The loudest of per-channel volumes; PA_VOLUME_MUTED for none.
pa_volume_t pulseLoudestVolume(const std::vector<std::uint32_t>& channelVolumes);
// `channelVolumes` with their loudest channel at `level` and the balance
// between them kept; channels all at zero come back equal.
std::vector<std::uint32_t> pulseVolumesAtLevel(const std::vector<std::uint32_t>& channelVolumes, pa_volume_t level);

// The device volumes that carry the tap sink `from`'s level (its loudest
// channel) onto the device sink `to`, its own balance kept; none when they
// already match, and none that would raise a flat-volume device.
std::optional<std::vector<std::uint32_t>> pulseCarriedVolumes(const PulseSinkRecord& from, const PulseSinkRecord& to);

// The way out: the device sink `to` takes the volume (the loudest channel,
// its own balance kept) and the mute of the tap sink `from`, each only when
// it differs; a flat-volume device is never raised. 0 or the PA_ERR_* code
// of the first refusal.
int pulseCarryLevel(PulseAudioRequests& sinks, const PulseSinkRecord& from, const PulseSinkRecord& to);

}  // namespace kelvane::platform
