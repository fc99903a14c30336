#pragma once

#include "core/AudioOutputDevice.h"

#include <optional>

namespace kelvane {

// Reports the system's current default output device.
class AudioDeviceProviding {
public:
    virtual ~AudioDeviceProviding() = default;

    // Absent when there is none. Never fails.
    [[nodiscard]] virtual std::optional<AudioOutputDevice> defaultOutputDevice() = 0;
};

}  // namespace kelvane
