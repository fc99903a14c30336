/*
 * Keeps levels within the unit range when built from numbers, and converts snapshots to and from a
 * JSON object with the keys level and isMuted.
 */
#include "core/VolumeSnapshot.h"

#include "core/JSONObjectReader.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace kelvane {

VolumeSnapshot::VolumeSnapshot(double newLevel, bool muted) : level(clamp(newLevel)), isMuted(muted) {}

double VolumeSnapshot::clamp(double value) {
    // Positive infinity also gives 0, not 1, so a non-finite number never turns into full volume.
    if (!std::isfinite(value) || value <= 0.0) {
        return 0.0;
    }
    return value > 1.0 ? 1.0 : value;
}

VolumeSnapshot VolumeSnapshot::defaultAudible() { return VolumeSnapshot(0.5, false); }

VolumeSnapshot VolumeSnapshot::fullScale() { return VolumeSnapshot(1.0, false); }

void to_json(nlohmann::json& json, const VolumeSnapshot& value) {
    json = nlohmann::json{{"level", value.level}, {"isMuted", value.isMuted}};
}

void from_json(const nlohmann::json& json, VolumeSnapshot& value) {
    const JSONObjectReader reader(json, "VolumeSnapshot");
    // Filled first, so a read that throws leaves value unchanged.
    VolumeSnapshot decoded;
    decoded.level = reader.number("level");
    decoded.isMuted = reader.boolean("isMuted");
    value = decoded;
}

}  // namespace kelvane
