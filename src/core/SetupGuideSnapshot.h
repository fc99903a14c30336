#pragma once

#include "core/KelvaneState.h"

#include <string>

namespace kelvane {

// The texts of the setup guide's rows.
struct SetupGuideSnapshot {
    // "<output> - <mode>".
    std::string outputSummary;
    // What hardware (DDC/CI) volume can do for this output.
    std::string hardwareSummary;
    // What software volume and the equalizer can do for this output.
    std::string softwareSummary;
    // Whether the volume keys are free for Kelvane, and the button that
    // opens the desktop's keyboard shortcuts.
    std::string volumeKeysStatus;
    std::string volumeKeysActionTitle;
    // Whether this output needs, uses or can start software mode, and the
    // button that switches to it or opens the Sound settings.
    std::string softwareModeStatus;
    std::string softwareModeActionTitle;
    // How to give Kelvane the monitor's I2C bus, when monitor hardware volume
    // failed for want of /dev/i2c-* access; empty otherwise.
    std::string i2cAccessSteps;

    // The snapshot of a default state.
    SetupGuideSnapshot() : SetupGuideSnapshot(KelvaneState{}) {}
    explicit SetupGuideSnapshot(const KelvaneState& state);

    bool operator==(const SetupGuideSnapshot&) const = default;
};

}  // namespace kelvane
