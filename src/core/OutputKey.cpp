/*
 * Derives an output's storage key; an empty UID would make different devices share one.
 */
#include "core/OutputKey.h"

namespace kelvane {

std::string outputKey(const AudioOutputDevice& device) {
    if (device.coreAudioUID && !device.coreAudioUID->empty()) {
        return *device.coreAudioUID;
    }
    return device.id;
}

}  // namespace kelvane
