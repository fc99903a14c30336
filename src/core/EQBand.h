#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane {

// One equalizer band, identified by `id`.
struct EQBand {
    // The identity used by every band operation.
    std::int64_t id = 0;
    double frequencyHz = 0.0;
    // Short band name shown above the slider.
    std::string label;
    // Boost or cut in dB; a multiple of 0.5 within [-12, 12] when built by the constructor.
    double gainDB = 0.0;

    EQBand() = default;
    // The gain passes through `clampGain`; the other fields are stored as given.
    EQBand(std::int64_t bandID, double frequency, std::string bandLabel, double gain);

    // A non-finite value gives 0. Otherwise the value is rounded to the nearest
    // multiple of 0.5 (halves away from zero), then limited to [lower, upper].
    [[nodiscard]] static double snap(double value, double lower, double upper);
    // snap(value, -12, 12).
    [[nodiscard]] static double clampGain(double value);

    // The fixed band layout of the whole system: LOW, L-MID, MID, H-MID, HIGH, all flat.
    [[nodiscard]] static const std::vector<EQBand>& defaults();

    [[nodiscard]] EQBand settingGain(double gain) const;

    // "60", "250", "1k", "4k", "12k": the integer part of the frequency, in
    // thousands with a "k" from 1000 Hz up. A non-finite frequency gives "?".
    [[nodiscard]] std::string hzLabel() const;

    bool operator==(const EQBand&) const = default;
};

void to_json(nlohmann::json& json, const EQBand& value);
// Literal: the gain is not snapped while decoding.
void from_json(const nlohmann::json& json, EQBand& value);

}  // namespace kelvane
