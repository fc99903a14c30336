#include "app/EqualizerTexts.h"

#include <array>
#include <utility>

namespace kelvane {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 22> texts{{
    {"title", "Equalizer"},
    {"on", "ON"},
    {"off", "OFF"},
    {"preamp", "PREAMP"},
    {"outputLevel", "OUTPUT LEVEL"},
    {"clip", "CLIP"},
    {"scaleTop", "+12"},
    {"scaleBottom", "-12"},
    {"left", "L"},
    {"right", "R"},
    {"profileSavedFor", "Profile saved for "},
    {"reset", "Reset"},
    {"boostHint", "Positive gain may clip - Kelvane applied -2 dB preamp."},
    {"unavailableTitle", "EQ unavailable"},
    {"unavailableLead", "Kelvane is in "},
    {"unavailableTail", ". EQ requires the software audio pipeline."},
    {"grantPermission", "Grant permission"},
    {"switchToSoftware", "Switch to software mode"},
    {"processingNote", "Audio will pass through Kelvane's processing."},
    {"meterName", "Output level"},
    {"preampName", "EQ preamp"},
    {"back", "Back"},
}};

} // namespace

std::string_view equalizerText(std::string_view key) {
    for (const auto& [entryKey, text] : texts) {
        if (entryKey == key) {
            return text;
        }
    }
    return {};
}

} // namespace kelvane
