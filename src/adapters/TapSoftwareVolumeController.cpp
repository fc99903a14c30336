#include "adapters/TapSoftwareVolumeController.h"

#include "core/KelvaneError.h"
#include "core/OutputKey.h"

#include <optional>
#include <utility>
#include <vector>

namespace kelvane {

TapSoftwareVolumeController::TapSoftwareVolumeController(std::shared_ptr<SoftwareLevelStoring> levelStore)
    : levels(std::move(levelStore)) {}

TapSoftwareVolumeController::~TapSoftwareVolumeController() { stopAll(); }

bool TapSoftwareVolumeController::isAvailable(const AudioOutputDevice& device) {
    stopSessions(outputKey(device));
    return isExternalDisplayLike(device.transport) && device.coreAudioUID.has_value() && !device.coreAudioUID->empty();
}

VolumeSnapshot TapSoftwareVolumeController::readVolume(const AudioOutputDevice& device) {
    if (!isAvailable(device)) {
        throw KelvaneError::unsupportedDevice();
    }
    return rememberedVolume(outputKey(device));
}

void TapSoftwareVolumeController::setVolume(const VolumeSnapshot& volume, const AudioOutputDevice& device) {
    softwareSession(device).setVolume(volume);
    const std::string key = outputKey(device);
    const auto known = volumes.find(key);
    const bool changed = known == volumes.end() || !(known->second == volume);
    volumes[key] = volume;
    if (levels && changed) levels->saveSoftwareLevel(volume, key);
}

void TapSoftwareVolumeController::setEQProfile(const EQProfile& profile, const AudioOutputDevice& device) {
    softwareSession(device).setEQProfile(profile);
}

SoundLevelSnapshot TapSoftwareVolumeController::readLevels(const AudioOutputDevice& device) {
    if (!isAvailable(device)) {
        throw KelvaneError::unsupportedDevice();
    }
    // A session whose device went shows the levels it last had: none are heard.
    const auto found = sessions.find(outputKey(device));
    return found != sessions.end() && found->second->deviceIsAlive() ? found->second->readLevels()
                                                                     : SoundLevelSnapshot::zero();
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
    const std::string key = outputKey(device);
    if (const auto found = sessions.find(key); found != sessions.end()) {
        if (found->second->deviceIsAlive()) {
            return *found->second;
        }
        // The device went (unplugged, asleep) and is asked about again: its
        // session carries nothing, so a new one starts where the user left it.
        found->second->stop();
        sessions.erase(found);
    }
    // A construction error leaves no entry, so the next call tries again.
    auto session = std::make_unique<TapSoftwareVolumeSession>(*device.coreAudioUID, rememberedVolume(key));
    return *sessions.emplace(key, std::move(session)).first->second;
}

void TapSoftwareVolumeController::stopSessions(const std::string& except) {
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

VolumeSnapshot TapSoftwareVolumeController::rememberedVolume(const std::string& key) {
    if (const auto found = volumes.find(key); found != volumes.end()) return found->second;
    if (!levels) return VolumeSnapshot::fullScale();
    // Looked up once per run: every later read is answered from memory.
    const VolumeSnapshot stored = levels->softwareLevel(key).value_or(VolumeSnapshot::fullScale());
    volumes.emplace(key, stored);
    return stored;
}

} // namespace kelvane
