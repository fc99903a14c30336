#pragma once

#include <optional>
#include <string>

#include "core/AudioDeviceProviding.h"
#include "platform/SoundServer.h"

namespace kelvane {

// Describes the sound server's default sink as the current output device: its
// sink name is the device's identity (id and UID), its description the name.
// No state of its own; the server keeps its table. Control thread.
class OutputDeviceProvider final : public AudioDeviceProviding {
public:
    explicit OutputDeviceProvider(platform::SoundServer& server) : server_(server) {}

    [[nodiscard]] std::optional<AudioOutputDevice> defaultOutputDevice() override;

    // The device a sink is ("Unknown Output" for an empty description).
    [[nodiscard]] static AudioOutputDevice deviceOf(const platform::SoundServerSink& sink);
    [[nodiscard]] static AudioTransport transportFor(platform::SinkTransport transport);

private:
    platform::SoundServer& server_;
};

}  // namespace kelvane
