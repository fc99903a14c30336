// Stored equalizer profiles come back from the settings store as arbitrary
// bytes: decoding must either fail cleanly or give a profile that the model
// can display and normalise.
#include "core/EQProfile.h"
#include "core/JSONDecodeError.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = nlohmann::json::parse(data, data + size, nullptr, false);
    if (document.is_discarded()) {
        return 0;
    }
    kelvane::EQProfile profile;
    try {
        profile = document.get<kelvane::EQProfile>();
    } catch (const kelvane::JSONDecodeError&) {
        return 0;
    }
    for (const auto& band : profile.bands) {
        (void)band.hzLabel();
    }
    for (const auto preset : kelvane::allEQPresetNames()) {
        const auto normalised = profile.selectingPreset(preset);
        if (normalised.bands.size() != kelvane::EQBand::defaults().size() || !(normalised.preampDB >= -12.0) ||
            !(normalised.preampDB <= 6.0)) {
            std::abort();
        }
        for (const auto& band : normalised.bands) {
            if (!(band.gainDB >= -12.0) || !(band.gainDB <= 12.0) || std::fmod(band.gainDB * 2.0, 1.0) != 0.0) {
                std::abort();
            }
        }
        const auto reread = nlohmann::json(normalised).get<kelvane::EQProfile>();
        if (!(reread == normalised)) {
            std::abort();
        }
    }
    return 0;
}
