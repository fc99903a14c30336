#include "adapters/TapSoftwareVolumeController.h"

#include "core/KelvaneError.h"
#include "core/OutputKey.h"
#include "core/SoftwareStartLevel.h"
#include "messages/MessageTable.h"

#include <optional>
#include <utility>
#include <vector>

namespace kelvane {

TapSoftwareVolumeController::TapSoftwareVolumeController(std::shared_ptr<SoftwareLevelStoring> levelStore,
                                                         platform::SoundServer* soundServer)
    : levels(std::move(levelStore)), server(soundServer) {}

TapSoftwareVolumeController::~TapSoftwareVolumeController() { stopAll(); }

bool TapSoftwareVolumeController::isAvailable(const AudioOutputDevice& device) {
    stopSessions(outputKey(device));
    return isExternalDisplayLike(device.transport) && device.coreAudioUID.has_value() &&
           !device.coreAudioUID->empty();
}

VolumeSnapshot TapSoftwareVolumeController::readVolume(const AudioOutputDevice& device) {
    if (!isAvailable(device)) {
        throw KelvaneError::unsupportedDevice();
    }
    const std::string key = outputKey(device);
    // The desktop may have moved the tap sink: that is the level now, kept as any change is.
    if (const auto found = sessions.find(key);
        server != nullptr && found != sessions.end() && found->second->deviceIsAlive()) {
        if (const auto level = tapLevel(*found->second)) {
            keep(*level, key);
            return *level;
        }
    }
    // Before its session the output reads at the level the session will start at.
    if (server != nullptr && !sessions.contains(key)) return startLevel(device, key);
    return rememberedVolume(key);
}

VolumeSnapshot TapSoftwareVolumeController::startLevel(const AudioOutputDevice& device, const std::string& key) {
    std::optional<VolumeSnapshot> deviceVolume;
    if (device.coreAudioUID) {
        if (const auto sink = server->sink(*device.coreAudioUID)) {
            deviceVolume = VolumeSnapshot(static_cast<double>(sink->volume), sink->muted);
        }
    }
    return softwareStartLevel(deviceVolume, keptVolume(key));
}

void TapSoftwareVolumeController::setVolume(const VolumeSnapshot& volume, const AudioOutputDevice& device) {
    TapSoftwareVolumeSession& session = softwareSession(device);
    const std::string key = outputKey(device);
    if (server == nullptr) {
        session.setVolume(volume);
    } else if (const auto now = tapLevel(session); !now || !(*now == volume)) {
        const std::string& tap = session.tapUID();
        if (tap.empty()) throw KelvaneError::commandFailed(messageText(MessageID::sessionCreationFailed));
        // Muted before the level moves, unmuted once it has: nothing of the move is heard.
        // A refused mute is not reported: the next read shows the tap sink's own.
        if (volume.isMuted && (!now || !now->isMuted)) (void)server->setSinkMute(tap, true);
        if (!now || now->level != volume.level) {
            const platform::AudioStatus status =
                server->setSinkVolume(tap, static_cast<float>(VolumeSnapshot::clamp(volume.level)));
            if (status != platform::kAudioNoError) {
                throw KelvaneError::commandFailed(
                    formatMessage(MessageID::statusFailure,
                                  {messageText(MessageID::operationVolumeSet), server->describeStatus(status)}));
            }
        }
        if (!volume.isMuted && (!now || now->isMuted)) (void)server->setSinkMute(tap, false);
    }
    keep(volume, key);
}

void TapSoftwareVolumeController::keep(const VolumeSnapshot& volume, const std::string& key) {
    const auto known = volumes.find(key);
    const bool changed = known == volumes.end() || !(known->second == volume);
    volumes[key] = volume;
    if (levels && changed) levels->saveSoftwareLevel(volume, key);
}

std::optional<VolumeSnapshot> TapSoftwareVolumeController::tapLevel(const TapSoftwareVolumeSession& session) {
    if (server == nullptr || session.tapUID().empty()) return std::nullopt;
    const auto sink = server->sink(session.tapUID());
    if (!sink) return std::nullopt;
    return VolumeSnapshot(static_cast<double>(sink->volume), sink->muted);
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
    if (server == nullptr) {
        auto session = std::make_unique<TapSoftwareVolumeSession>(*device.coreAudioUID, rememberedVolume(key));
        return *sessions.emplace(key, std::move(session)).first->second;
    }
    // The tap sink takes the device sink's volume as it is made: a lower kept
    // level goes onto the device first. Dropped: a refusal leaves the level
    // the device played at, which is no jump.
    const auto sink = server->sink(*device.coreAudioUID);
    const VolumeSnapshot start = startLevel(device, key);
    if (sink && start.isMuted && !sink->muted) (void)server->setSinkMute(sink->name, true);
    if (sink && start.level < VolumeSnapshot::clamp(static_cast<double>(sink->volume))) {
        (void)server->setSinkVolume(sink->name, static_cast<float>(start.level));
    }
    auto session = std::make_unique<TapSoftwareVolumeSession>(*device.coreAudioUID, VolumeSnapshot::fullScale());
    TapSoftwareVolumeSession& made = *sessions.emplace(key, std::move(session)).first->second;
    keep(start, key);
    return made;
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

VolumeSnapshot TapSoftwareVolumeController::rememberedVolume(const std::string& key) {
    const VolumeSnapshot volume = keptVolume(key).value_or(VolumeSnapshot::fullScale());
    volumes.emplace(key, volume);
    return volume;
}

std::optional<VolumeSnapshot> TapSoftwareVolumeController::keptVolume(const std::string& key) {
    if (const auto found = volumes.find(key); found != volumes.end()) return found->second;
    if (!levels) return std::nullopt;
    // Looked up once per run: every later read is answered from memory.
    const std::optional<VolumeSnapshot> stored = levels->softwareLevel(key);
    if (stored) volumes.emplace(key, *stored);
    return stored;
}

}  // namespace kelvane
