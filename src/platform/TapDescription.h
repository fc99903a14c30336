#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/AudioPropertyAddress.h"

namespace kelvane::platform {

enum class TapMuteBehavior : std::uint32_t {
    unmuted = 0,
    muted = 1,
    // The device's own playback of the tapped audio is silenced while the
    // tap is being read.
    mutedWhenTapped = 2,
};

// A process tap on one stream of one output device: captures what every
// process except the excluded ones plays there.
struct TapDescription {
    std::vector<AudioObjectID> excludedProcesses;  // audio process objects
    std::string deviceUID;
    std::uint32_t stream = 0;  // index of the device's output stream
    std::string name;
    bool isPrivate = false;  // visible to this process only
    TapMuteBehavior muteBehavior = TapMuteBehavior::unmuted;
    bool mixdown = false;  // mix all channels down (to stereo, or mono)
    bool mono = false;

    bool operator==(const TapDescription&) const = default;
};

}  // namespace kelvane::platform
