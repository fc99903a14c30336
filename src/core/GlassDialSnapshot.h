#pragma once

#include "core/EQProfile.h"
#include "core/GlassDialModeKind.h"
#include "core/KelvaneState.h"
#include "core/SoundLevelSnapshot.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvane {

// Everything the dial screen, the status item and the equalizer screen show,
// as ready-made texts, symbol names and flags.
struct GlassDialSnapshot {
    // Beside the status item's icon.
    std::string statusTitle;
    // The system symbol drawn as the status item's icon.
    std::string statusSymbolName;
    // The output's name, else its display's.
    std::string outputName;
    std::string modeLabel;
    GlassDialModeKind modeKind = GlassDialModeKind::unavailable;
    std::int64_t levelPercent = 0;
    // Mirrors the volume even while control is switched off.
    bool isMuted = false;
    bool isEnabled = false;
    // The dial accepts volume changes.
    bool isControllable = false;
    // The matched display accepts the DDC/CI speaker-volume command.
    bool ddcAvailable = false;
    // Explain that software volume replaced DDC/CI.
    bool showsDDCBanner = false;
    // Why: the display has no DDC/CI, or its I2C bus is not ours to open.
    std::string ddcBannerText;
    std::optional<std::string> primaryDiagnostic;
    // Switched on and effective.
    bool eqEnabled = false;
    bool eqAvailable = false;
    bool eqCanSwitchToSoftware = false;
    std::string eqPresetName;
    // The equalizer chip's second line: the preset, "Off", or "-" when unavailable.
    std::string eqChipSubtitle;
    // Empty when available.
    std::string eqUnavailableReason;
    EQProfile eqProfile;
    SoundLevelSnapshot eqLevels;
    bool eqBoostHintVisible = false;

    // The snapshot of a default state.
    GlassDialSnapshot() : GlassDialSnapshot(KelvaneState{}) {}
    explicit GlassDialSnapshot(const KelvaneState& state);

    bool operator==(const GlassDialSnapshot&) const = default;
};

}  // namespace kelvane
