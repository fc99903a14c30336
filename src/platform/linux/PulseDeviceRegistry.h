#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/AudioPropertyAddress.h"
#include "platform/linux/PulseObjectIDs.h"

namespace kelvane::platform {

// One device ID per sink name, kept for the registry's life: a sink that goes
// and comes back under another index (a monitor re-plugged or woken, a
// restarted server, where PipeWire's indices are object serials) is the same
// device to everyone above the layer. IDs count up from kPulseDeviceIDBase and
// stay below kPulseFirstNonDeviceID, clear of taps, aggregate devices and
// process objects. Plain value; the caller serialises access.
class PulseDeviceRegistry {
public:
    static constexpr std::uint32_t kCapacity = kPulseFirstNonDeviceID - kPulseDeviceIDBase;

    // At most `capacity` (capped at kCapacity) names get an ID.
    explicit PulseDeviceRegistry(std::uint32_t capacity = kCapacity);

    // The ID given to the sink named so at its first mention.
    // kAudioObjectUnknown for an empty name, or for a new name once every ID
    // is given.
    AudioObjectID deviceID(const std::string& sinkName);
    // The sink name an ID was given to; none for one never given.
    std::optional<std::string> sinkName(AudioObjectID device) const;

private:
    std::uint32_t capacity_;
    std::map<std::string, AudioObjectID> ids_;
    std::vector<std::string> names_;  // by ID - kPulseDeviceIDBase
};

}  // namespace kelvane::platform
