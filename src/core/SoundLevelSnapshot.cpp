/*
 * Builds meter readings and converts them to and from JSON. Limits are applied only by the
 * constructor with arguments, which decoding does not use.
 */
#include "core/SoundLevelSnapshot.h"

#include "core/JSONObjectReader.h"
#include "core/VolumeSnapshot.h"

#include <nlohmann/json.hpp>

namespace kelvane {

// Peaks are not raised to their levels: left 1.3 with peak 0.5 gives `levelL` 1 and `peakL` 0.5.
SoundLevelSnapshot::SoundLevelSnapshot(double left, double right, double leftPeak, double rightPeak, bool clipped)
    : levelL(VolumeSnapshot::clamp(left)),
      levelR(VolumeSnapshot::clamp(right)),
      peakL(VolumeSnapshot::clamp(leftPeak)),
      peakR(VolumeSnapshot::clamp(rightPeak)),
      clipping(clipped) {}

void to_json(nlohmann::json& json, const SoundLevelSnapshot& value) {
    json = nlohmann::json{{"levelL", value.levelL},
                          {"levelR", value.levelR},
                          {"peakL", value.peakL},
                          {"peakR", value.peakR},
                          {"clipping", value.clipping}};
}

void from_json(const nlohmann::json& json, SoundLevelSnapshot& value) {
    const JSONObjectReader reader(json, "SoundLevelSnapshot");
    // Default-built and filled field by field to avoid the clamping constructor; the caller's
    // value changes only once all five reads succeed.
    SoundLevelSnapshot decoded;
    decoded.levelL = reader.number("levelL");
    decoded.levelR = reader.number("levelR");
    decoded.peakL = reader.number("peakL");
    decoded.peakR = reader.number("peakR");
    decoded.clipping = reader.boolean("clipping");
    value = decoded;
}

}  // namespace kelvane
