/*
 * Every call that takes a device passes through `isAvailable`, which ends the other devices'
 * sessions before it answers, so even a plain query changes what is running. Calls that apply
 * something go on to `softwareSession`, which finds or creates the device's session; reads only
 * look it up. Volumes are stored apart from the sessions and so outlive them.
 */
#include "adapters/TapSoftwareVolumeController.h"

#include "core/KelvaneError.h"

#include <vector>

namespace kelvane {

TapSoftwareVolumeController::~TapSoftwareVolumeController() { stopAll(); }

bool TapSoftwareVolumeController::isAvailable(const AudioOutputDevice& device) {
    // Comes before the device is judged: asking about an unsupported one still ends all other
    // sessions.
    stopSessions(device.id);
    return isExternalDisplayLike(device.transport) && device.coreAudioUID.has_value() && !device.coreAudioUID->empty();
}

VolumeSnapshot TapSoftwareVolumeController::readVolume(const AudioOutputDevice& device) {
    if (!isAvailable(device)) {
        throw KelvaneError::unsupportedDevice();
    }
    return rememberedVolume(device.id);
}

void TapSoftwareVolumeController::setVolume(const VolumeSnapshot& volume, const AudioOutputDevice& device) {
    // The session comes first: if it cannot be had this throws, and the volume is not remembered.
    softwareSession(device).setVolume(volume);
    volumes[device.id] = volume;
}

void TapSoftwareVolumeController::setEQProfile(const EQProfile& profile, const AudioOutputDevice& device) {
    softwareSession(device).setEQProfile(profile);
}

SoundLevelSnapshot TapSoftwareVolumeController::readLevels(const AudioOutputDevice& device) {
    if (!isAvailable(device)) {
        throw KelvaneError::unsupportedDevice();
    }
    const auto found = sessions.find(device.id);
    return found != sessions.end() ? found->second->readLevels() : SoundLevelSnapshot::zero();
}

void TapSoftwareVolumeController::stopAll() {
    for (auto& entry : sessions) {
        entry.second->stop();
    }
    sessions.clear();
}

TapSoftwareVolumeSession& TapSoftwareVolumeController::softwareSession(const AudioOutputDevice& device) {
    if (!isAvailable(device) || !device.coreAudioUID.has_value()) {
        throw KelvaneError::unsupportedDevice();
    }
    if (const auto found = sessions.find(device.id); found != sessions.end()) {
        return *found->second;
    }
    // A construction error leaves no entry, so the next call tries again.
    auto session = std::make_unique<TapSoftwareVolumeSession>(*device.coreAudioUID, rememberedVolume(device.id));
    return *sessions.emplace(device.id, std::move(session)).first->second;
}

void TapSoftwareVolumeController::stopSessions(const std::string& except) {
    // The keys are collected first because erasing an entry while iterating the map would
    // invalidate the loop's iterator.
    std::vector<std::string> others;
    for (const auto& entry : sessions) {
        if (entry.first != except) {
            others.push_back(entry.first);
        }
    }
    for (const std::string& key : others) {
        sessions[key]->stop();
        sessions.erase(key);
    }
}

// A device whose volume was never set counts as full scale.
VolumeSnapshot TapSoftwareVolumeController::rememberedVolume(const std::string& deviceID) const {
    const auto found = volumes.find(deviceID);
    return found != volumes.end() ? found->second : VolumeSnapshot::fullScale();
}

} // namespace kelvane
