#pragma once

#include "core/AudioOutputDevice.h"
#include "core/AudioProcessingState.h"
#include "core/ControlMode.h"
#include "core/DiagnosticIssue.h"
#include "core/DisplayControlTarget.h"
#include "core/PermissionState.h"
#include "core/VolumeSnapshot.h"

#include <optional>
#include <vector>

namespace kelvane {

// Everything the presentation needs, produced whole by the controller.
struct KelvaneState {
    // The current default output, absent when there is none.
    std::optional<AudioOutputDevice> outputDevice;
    // The display taken to carry that output, absent when none.
    std::optional<DisplayControlTarget> displayTarget;
    PermissionState permissions;
    ControlMode mode;
    // As last read or applied.
    VolumeSnapshot volume;
    // The user's on/off switch.
    bool isEnabled = false;
    std::vector<DiagnosticIssue> diagnostics;
    AudioProcessingState audioProcessing;

    bool operator==(const KelvaneState&) const = default;
};

}  // namespace kelvane
