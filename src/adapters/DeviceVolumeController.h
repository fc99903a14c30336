#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/SystemVolumeControlling.h"
#include "platform/AudioHardware.h"

namespace kelvane {

// The device's own output volume and mute on the audio hardware layer. No
// state of its own: every call reads or writes the layer afresh. Main thread.
class DeviceVolumeController final : public SystemVolumeControlling {
public:
    explicit DeviceVolumeController(platform::AudioHardware& hardware) : hardware_(hardware) {}

    // Throws KelvaneError::unsupportedDevice for an id that is not a decimal
    // 32-bit number or a device with no readable volume element.
    [[nodiscard]] VolumeSnapshot readVolume(const AudioOutputDevice& device) override;
    // Writes the level to every settable volume element, then the mute flag.
    // Throws unsupportedDevice (bad id, nothing settable) or commandFailed
    // (a write refused; elements written before keep the new level).
    void setVolume(const VolumeSnapshot& volume, const AudioOutputDevice& device) override;

    // Whether the device has the volume property on element 0, 1 or 2;
    // settability is not asked.
    [[nodiscard]] static bool supportsVolume(platform::AudioHardware& hardware, platform::AudioObjectID device);

private:
    [[nodiscard]] static platform::AudioObjectID audioObjectID(const AudioOutputDevice& device);
    [[nodiscard]] static double readVolumeScalar(platform::AudioHardware& hardware, platform::AudioObjectID device);
    static void setVolumeScalar(platform::AudioHardware& hardware, double value, platform::AudioObjectID device);
    [[nodiscard]] static std::vector<std::uint32_t> channelElements(platform::AudioHardware& hardware,
                                                                    platform::AudioObjectID device);
    [[nodiscard]] static std::optional<bool> readMute(platform::AudioHardware& hardware,
                                                      platform::AudioObjectID device);
    static void setMute(platform::AudioHardware& hardware, bool muted, platform::AudioObjectID device);
    [[nodiscard]] static platform::AudioPropertyAddress volumeAddress(std::uint32_t element);
    [[nodiscard]] static platform::AudioPropertyAddress muteAddress();

    platform::AudioHardware& hardware_;
};

}  // namespace kelvane
