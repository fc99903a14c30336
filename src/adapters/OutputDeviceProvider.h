#pragma once

#include <optional>
#include <string>

#include "core/AudioDeviceProviding.h"
#include "platform/AudioHardware.h"

namespace kelvane {

// Describes the current default output device from the audio hardware layer.
// No state of its own: every call reads the layer afresh. Main thread.
class OutputDeviceProvider final : public AudioDeviceProviding {
public:
    explicit OutputDeviceProvider(platform::AudioHardware& hardware) : hardware_(hardware) {}

    [[nodiscard]] std::optional<AudioOutputDevice> defaultOutputDevice() override;

    // None when the read fails or names no device (ID 0).
    [[nodiscard]] std::optional<platform::AudioObjectID> defaultOutputDeviceID();
    // "Unknown Output" when the name cannot be read or is empty.
    [[nodiscard]] std::string deviceName(platform::AudioObjectID device);
    // unknown for a failed read or a code outside the table.
    [[nodiscard]] AudioTransport transport(platform::AudioObjectID device);
    // None when the UID cannot be read or is empty.
    [[nodiscard]] std::optional<std::string> deviceUID(platform::AudioObjectID device);

    // The transport for a layer's transport code.
    [[nodiscard]] static AudioTransport transportForCode(std::uint32_t code);

private:
    platform::AudioHardware& hardware_;
};

}  // namespace kelvane
