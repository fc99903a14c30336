/*
 * Gives sink names lasting device IDs and maps them back. A map finds the ID of a known name, a
 * vector the name of an ID, and both grow together.
 */
#include "platform/linux/PulseDeviceRegistry.h"

#include <algorithm>

namespace kelvane::platform {

PulseDeviceRegistry::PulseDeviceRegistry(std::uint32_t capacity) : capacity_(std::min(capacity, kCapacity)) {}

AudioObjectID PulseDeviceRegistry::deviceID(const std::string& sinkName) {
    if (sinkName.empty()) return kAudioObjectUnknown;
    if (const auto found = ids_.find(sinkName); found != ids_.end()) return found->second;
    if (names_.size() >= capacity_) return kAudioObjectUnknown;
    // Names are never removed, so the slot fixes the ID: the third name gets the base plus 2.
    const AudioObjectID id = kPulseDeviceIDBase + static_cast<AudioObjectID>(names_.size());
    names_.push_back(sinkName);
    ids_.emplace(sinkName, id);
    return id;
}

std::optional<std::string> PulseDeviceRegistry::sinkName(AudioObjectID device) const {
    if (!isPulseDeviceID(device)) return std::nullopt;
    const std::size_t slot = device - kPulseDeviceIDBase;
    if (slot >= names_.size()) return std::nullopt;
    return names_[slot];
}

}  // namespace kelvane::platform
