#pragma once

#include "core/AudioOutputDevice.h"

#include <string>

namespace kelvane {

// The key an output's equalizer profile and preference are stored under: the
// device's coreAudioUID when present and not empty, otherwise its id. The UID
// survives reconnects and restarts; the id may not.
[[nodiscard]] std::string outputKey(const AudioOutputDevice& device);

}  // namespace kelvane
