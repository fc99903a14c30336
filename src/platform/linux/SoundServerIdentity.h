#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace kelvane::platform {

// The sound server's name and version as it gives them ("pulseaudio" "16.1",
// "PulseAudio (on PipeWire 0.3.65)" "15.0.0").
struct SoundServerIdentity {
    std::string name;
    std::string version;
    std::string defaultSinkName;  // empty for none
};

// Asks the server the program's connections use, on a short-lived connection
// of its own that never starts a server; none when it does not answer within
// `bound`. Blocks the calling thread for at most about `bound`.
[[nodiscard]] std::optional<SoundServerIdentity> querySoundServerIdentity(std::chrono::milliseconds bound);

}  // namespace kelvane::platform
