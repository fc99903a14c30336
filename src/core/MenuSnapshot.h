#pragma once

#include "core/KelvaneState.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvane {

// A plain-text summary of a state: title, device, mode, level, whether the
// volume keys are held elsewhere and the most important diagnostic.
struct MenuSnapshot {
    std::string title;
    // The output's name; the display target is not consulted.
    std::string deviceName;
    std::string modeName;
    std::int64_t levelPercent = 0;
    bool isMuted = false;
    bool isEnabled = false;
    // Another program holds the volume keys, so they cannot be captured yet.
    bool volumeKeysTaken = false;
    std::optional<std::string> primaryDiagnostic;

    // The snapshot of a default state.
    MenuSnapshot() : MenuSnapshot(KelvaneState{}) {}
    explicit MenuSnapshot(const KelvaneState& state);

    bool operator==(const MenuSnapshot&) const = default;
};

}  // namespace kelvane
