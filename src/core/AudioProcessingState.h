#pragma once

#include "core/AudioProcessingDiagnostic.h"
#include "core/EQProfile.h"
#include "core/SoundLevelSnapshot.h"

#include <nlohmann/json_fwd.hpp>

namespace kelvane {

// The equalizer part of the state. A default-constructed value equals `unavailable()`.
struct AudioProcessingState {
    EQProfile profile;
    SoundLevelSnapshot levels;
    // Whether the equalizer works on this output, and why not.
    AudioProcessingDiagnostic diagnostic = AudioProcessingDiagnostic::outputUnsupported;
    // The user may switch this output to software processing.
    bool canSwitchToSoftware = false;
    // The panel shows the hint that boosted bands may clip.
    bool boostHintVisible = false;

    [[nodiscard]] static AudioProcessingState unavailable() { return AudioProcessingState(); }

    bool operator==(const AudioProcessingState&) const = default;
};

void to_json(nlohmann::json& json, const AudioProcessingState& value);
void from_json(const nlohmann::json& json, AudioProcessingState& value);

}  // namespace kelvane
