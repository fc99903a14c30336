#pragma once

#include "core/AudioOutputDevice.h"
#include "core/DisplayControlTarget.h"

#include <optional>

namespace kelvane {

// Finds the display taken to carry an output's audio.
class DisplayTargetProviding {
public:
    virtual ~DisplayTargetProviding() = default;

    // The display with its DDC capability flags, or nothing. Never fails.
    [[nodiscard]] virtual std::optional<DisplayControlTarget> displayTarget(const AudioOutputDevice& device) = 0;
};

}  // namespace kelvane
