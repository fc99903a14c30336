#pragma once

#include <chrono>

#include "platform/linux/SoundServerIdentity.h"

namespace kelvane::platform {

// What a software volume session would carry its audio through.
enum class SoftwarePathProbeResult {
    pulseBridge,             // the server is not PipeWire's
    pipeWireGraph,           // PipeWire's, and libpipewire reaches the daemon that holds its default sink
    pulseBridgeOtherDaemon,  // PipeWire's, but libpipewire reaches no daemon or another one
    pulseBridgeNoLibrary,    // PipeWire's, but libpipewire-0.3 is not installed
};

// For the diagnostics: asks PipeWire (through libpipewire, waiting at most
// about `bound`) whether its graph holds the pulse server's default sink. A
// session decides again when it starts, by its own tap sink.
[[nodiscard]] SoftwarePathProbeResult probeSoftwarePath(const SoundServerIdentity& server,
                                                        std::chrono::milliseconds bound);

}  // namespace kelvane::platform
