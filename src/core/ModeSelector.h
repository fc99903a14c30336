#pragma once

#include "core/AudioOutputDevice.h"
#include "core/DisplayControlTarget.h"
#include "core/ModeSelection.h"
#include "core/PermissionState.h"

#include <optional>

namespace kelvane {

// Decides how volume commands reach the current output, and explains the
// decision. HDMI and DisplayPort outputs climb a ladder (native volume, then
// DDC/CI, then the software pipeline) unless the user asked for software
// processing on that output; every other transport is native or refused.
// Pure and stateless.
struct ModeSelector {
    [[nodiscard]] ModeSelection selectMode(const std::optional<AudioOutputDevice>& device,
                                           const std::optional<DisplayControlTarget>& display,
                                           const PermissionState& permissions, bool softwareFallbackAvailable,
                                           bool prefersSoftwareProcessing) const;

    bool operator==(const ModeSelector&) const = default;
};

}  // namespace kelvane
