#pragma once

#include <nlohmann/json_fwd.hpp>

namespace kelvane {

// Meter readings of the software pipeline, each a fraction of full scale.
struct SoundLevelSnapshot {
    double levelL = 0.0;
    double levelR = 0.0;
    // Held peaks.
    double peakL = 0.0;
    double peakR = 0.0;
    // The pipeline clipped recently.
    bool clipping = false;

    SoundLevelSnapshot() = default;
    // Each level independently: non-finite gives 0, otherwise clamped to [0, 1].
    SoundLevelSnapshot(double left, double right, double leftPeak, double rightPeak, bool clipped);

    [[nodiscard]] static SoundLevelSnapshot zero() { return SoundLevelSnapshot(); }

    bool operator==(const SoundLevelSnapshot&) const = default;
};

void to_json(nlohmann::json& json, const SoundLevelSnapshot& value);
// Literal: the levels are not clamped while decoding.
void from_json(const nlohmann::json& json, SoundLevelSnapshot& value);

}  // namespace kelvane
