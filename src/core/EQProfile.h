#pragma once

#include "core/EQBand.h"
#include "core/EQPresetName.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace kelvane {

// The equalizer setting of one output. Every profile built by the constructor
// or an operation holds the five default bands in default order and a snapped
// preamp; a decoded profile holds exactly what was stored until it passes
// through one of them.
struct EQProfile {
    bool enabled = false;
    // The preset the gains came from, or `custom` once a band was edited.
    EQPresetName preset = EQPresetName::flat;
    std::vector<EQBand> bands = EQBand::defaults();
    // Gain before the bands; a multiple of 0.5 within [-12, 6] when built by the model.
    double preampDB = 0.0;

    // The same as `defaultProfile()`.
    EQProfile() = default;
    // Absent bands mean `bandsForPreset(preset)`. The bands are normalised
    // against the default layout and the preamp passes through `clampPreamp`.
    EQProfile(bool isEnabled, EQPresetName presetName, std::optional<std::vector<EQBand>> bandList, double preamp);

    // snap(value, -12, 6): the preamp range is asymmetric.
    [[nodiscard]] static double clampPreamp(double value);
    // The default bands with the preset's gains; `custom` gives the flat defaults.
    [[nodiscard]] static std::vector<EQBand> bandsForPreset(EQPresetName presetName);
    // Disabled, flat, preamp 0.
    [[nodiscard]] static EQProfile defaultProfile();

    [[nodiscard]] EQProfile settingEnabled(bool value) const;
    // Replaces the bands with the preset's, except that `custom` keeps the
    // current bands. The preamp is never changed.
    [[nodiscard]] EQProfile selectingPreset(EQPresetName presetName) const;
    // Sets the gain of every band with that id; the preset becomes `custom`
    // even when no band matched.
    [[nodiscard]] EQProfile settingBand(std::int64_t bandID, double gain) const;
    // Keeps the preset (it does not become `custom`).
    [[nodiscard]] EQProfile settingPreamp(double value) const;
    [[nodiscard]] EQProfile resettingToFlatPreservingEnabled() const;

    bool operator==(const EQProfile&) const = default;

private:
    // Exactly one band per default band, in default order, with the default
    // id, frequency and label; the gain of the first input band with that id,
    // snapped, or 0 when none has it.
    [[nodiscard]] static std::vector<EQBand> normalizedBands(const std::vector<EQBand>& input);
};

void to_json(nlohmann::json& json, const EQProfile& value);
// Literal: bands and preamp are taken as stored, without normalising.
void from_json(const nlohmann::json& json, EQProfile& value);

}  // namespace kelvane
