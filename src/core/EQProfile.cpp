/*
 * Builds and edits equalizer profiles as values: each operation returns a new profile and leaves
 * the one it was called on alone. They all go through the main constructor, which rebuilds the
 * bands on the default layout and snaps the preamp. Decoding bypasses that constructor and fills
 * the fields directly, so a stored profile is normalised only by a later operation.
 */
#include "core/EQProfile.h"

#include "core/JSONObjectReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace kelvane {

EQProfile::EQProfile(bool isEnabled, EQPresetName presetName, std::optional<std::vector<EQBand>> bandList,
                     double preamp)
    : enabled(isEnabled),
      preset(presetName),
      bands(normalizedBands(bandList ? *bandList : bandsForPreset(presetName))),
      preampDB(clampPreamp(preamp)) {}

// For example, 7.3 rounds to 7.5 and is then limited to 6; NaN gives 0.
double EQProfile::clampPreamp(double value) { return EQBand::snap(value, -12.0, 6.0); }

std::vector<EQBand> EQProfile::bandsForPreset(EQPresetName presetName) {
    std::vector<EQBand> result = EQBand::defaults();
    const auto gains = presetGains(presetName);
    if (!gains) {
        return result;
    }
    // Gains pair with bands by index, and the double bound stops at the shorter list.
    for (std::size_t index = 0; index < result.size() && index < gains->size(); ++index) {
        result[index] = result[index].settingGain((*gains)[index]);
    }
    return result;
}

EQProfile EQProfile::defaultProfile() { return EQProfile(false, EQPresetName::flat, std::nullopt, 0.0); }

std::vector<EQBand> EQProfile::normalizedBands(const std::vector<EQBand>& input) {
    std::vector<EQBand> result;
    result.reserve(EQBand::defaults().size());
    for (const EQBand& layout : EQBand::defaults()) {
        // Matching is by id, so input order is irrelevant, unknown ids are dropped and the first
        // of several duplicates wins.
        const auto match =
            std::find_if(input.begin(), input.end(), [&](const EQBand& band) { return band.id == layout.id; });
        result.push_back(layout.settingGain(match != input.end() ? match->gainDB : layout.gainDB));
    }
    return result;
}

EQProfile EQProfile::settingEnabled(bool value) const { return EQProfile(value, preset, bands, preampDB); }

EQProfile EQProfile::selectingPreset(EQPresetName presetName) const {
    // Handled apart because `bandsForPreset` would return flat bands here and lose the user's
    // gains.
    if (presetName == EQPresetName::custom) {
        return EQProfile(enabled, presetName, bands, preampDB);
    }
    return EQProfile(enabled, presetName, bandsForPreset(presetName), preampDB);
}

EQProfile EQProfile::settingBand(std::int64_t bandID, double gain) const {
    std::vector<EQBand> edited = bands;
    for (EQBand& band : edited) {
        if (band.id == bandID) {
            // A gain of 3.3 is stored as 3.5; snapping it again in the constructor changes
            // nothing.
            band = band.settingGain(gain);
        }
    }
    return EQProfile(enabled, EQPresetName::custom, std::move(edited), preampDB);
}

EQProfile EQProfile::settingPreamp(double value) const { return EQProfile(enabled, preset, bands, value); }

EQProfile EQProfile::resettingToFlatPreservingEnabled() const {
    return EQProfile(enabled, EQPresetName::flat, std::nullopt, 0.0);
}

void to_json(nlohmann::json& json, const EQProfile& value) {
    json = nlohmann::json{
        {"enabled", value.enabled}, {"preset", value.preset}, {"bands", value.bands}, {"preampDB", value.preampDB}};
}

void from_json(const nlohmann::json& json, EQProfile& value) {
    const JSONObjectReader reader(json, "EQProfile");
    EQProfile decoded;
    decoded.enabled = reader.boolean("enabled");
    decoded.preset = reader.rawValue<EQPresetName>("preset", "EQPresetName", parseEQPresetName);
    const auto& bandArray = reader.member("bands");
    if (!bandArray.is_array()) {
        throw JSONDecodeError("Expected an array for key bands in EQProfile.");
    }
    // A default profile already holds five bands, and the stored ones would otherwise be appended
    // after them.
    decoded.bands.clear();
    decoded.bands.reserve(bandArray.size());
    for (const auto& band : bandArray) {
        decoded.bands.push_back(band.get<EQBand>());
    }
    decoded.preampDB = reader.number("preampDB");
    // Assigned last, so a throw while decoding leaves the caller's profile untouched.
    value = std::move(decoded);
}

}  // namespace kelvane
