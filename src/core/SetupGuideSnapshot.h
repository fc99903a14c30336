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
    std::string accessibilityStatus;
    std::string accessibilityActionTitle;
    std::string audioCaptureStatus;
    std::string audioCaptureActionTitle;
    // How to give Kelvane the monitor's I2C bus, when monitor hardware volume
    // failed for want of /dev/i2c-* access; empty otherwise.
    std::string i2cAccessSteps;

    // The snapshot of a default state.
    SetupGuideSnapshot() : SetupGuideSnapshot(KelvaneState{}) {}
    explicit SetupGuideSnapshot(const KelvaneState& state);

    bool operator==(const SetupGuideSnapshot&) const = default;
};

} // namespace kelvane
