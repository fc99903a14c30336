#pragma once

#include "core/SystemVolumeControlling.h"
#include "platform/SoundServer.h"

namespace kelvane {

// The device's own output volume and mute: the volume and mute of the sink
// the device's id names, read from the server's table and written with one
// request each. Control thread.
class DeviceVolumeController final : public SystemVolumeControlling {
public:
    explicit DeviceVolumeController(platform::SoundServer& server) : server_(server) {}

    // Throws KelvaneError::unsupportedDevice for a sink that is not there or
    // offers no volume of its own.
    [[nodiscard]] VolumeSnapshot readVolume(const AudioOutputDevice& device) override;
    // Writes the level, then the mute flag only when it differs from the
    // sink's. Throws unsupportedDevice (as above) or commandFailed (the level
    // refused); a refused mute is not reported.
    void setVolume(const VolumeSnapshot& volume, const AudioOutputDevice& device) override;

    // Whether the sink offers a volume to us: a hardware volume always; the
    // server's own volume unless it is an HDMI or DisplayPort output, where
    // the monitor's DDC/CI volume or software volume serve instead.
    [[nodiscard]] static bool supportsVolume(const platform::SoundServerSink& sink);

private:
    [[nodiscard]] platform::SoundServerSink controllableSink(const AudioOutputDevice& device);

    platform::SoundServer& server_;
};

}  // namespace kelvane
