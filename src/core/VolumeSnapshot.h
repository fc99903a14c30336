#pragma once

#include <nlohmann/json_fwd.hpp>

namespace kelvane {

// A volume as a fraction of full scale. A muted snapshot keeps the level it had
// when it was muted.
struct VolumeSnapshot {
    // Within [0, 1] whenever built by the constructor.
    double level = 0.0;
    bool isMuted = false;

    VolumeSnapshot() = default;
    // The level passes through `clamp`.
    VolumeSnapshot(double newLevel, bool muted);

    // A non-finite value gives 0; otherwise the value clamped to [0, 1].
    [[nodiscard]] static double clamp(double value);

    // Level 0.5, not muted: the volume the application starts the controller with.
    [[nodiscard]] static VolumeSnapshot defaultAudible();
    // Level 1.0, not muted.
    [[nodiscard]] static VolumeSnapshot fullScale();

    bool operator==(const VolumeSnapshot&) const = default;
};

void to_json(nlohmann::json& json, const VolumeSnapshot& value);
// Literal: the level is not clamped while decoding.
void from_json(const nlohmann::json& json, VolumeSnapshot& value);

}  // namespace kelvane
