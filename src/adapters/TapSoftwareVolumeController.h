#pragma once

#include "adapters/TapSoftwareVolumeSession.h"
#include "core/SoftwareLevelStoring.h"
#include "core/SoftwareVolumeControlling.h"
#include "platform/SoundServer.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kelvane {

// Software volume for HDMI and DisplayPort outputs through native tap
// sessions: at most one running session per device, keyed by the device's
// output key (its UID, which a re-plugged monitor keeps) and created with its
// UID. Every operation but `stopAll` first stops the sessions of all other
// devices, so only the device the core asks about keeps one. The last volume
// set per device is remembered for the controller's life, so a new session
// starts where the last one was left, also one made anew because the device
// went away and came back. With a level store the last volume of each device
// is also kept across runs: saved at each change, and the level a session is
// made with, so it holds from the session's first sample; a device with none
// stored starts at full scale. Control thread only.
//
// With the sound server's control path the level is one number, the server's
// own: the volume and mute of the tap sink, which the desktop shows and moves
// while the tap stands in as its default output. It is read from the
// server's table (event-fed), written there with one request each, and the
// audio layer carries it onto the device sink and the bridge's stream; the
// pipeline itself runs at unity. A session starts at the device sink's
// volume (softwareStartLevel: a lower kept level is written to the device
// first), so the loudness does not jump. Without a server the pipeline's own
// gain is the level, linear, as the native session applies it.
class TapSoftwareVolumeController final : public SoftwareVolumeControlling {
public:
    TapSoftwareVolumeController() = default;
    explicit TapSoftwareVolumeController(std::shared_ptr<SoftwareLevelStoring> levelStore,
                                         platform::SoundServer* server = nullptr);
    ~TapSoftwareVolumeController() override;
    TapSoftwareVolumeController(const TapSoftwareVolumeController&) = delete;
    TapSoftwareVolumeController& operator=(const TapSoftwareVolumeController&) = delete;

    [[nodiscard]] bool isAvailable(const AudioOutputDevice& device) override;
    // Never starts a session.
    [[nodiscard]] VolumeSnapshot readVolume(const AudioOutputDevice& device) override;
    void setVolume(const VolumeSnapshot& volume, const AudioOutputDevice& device) override;
    void setEQProfile(const EQProfile& profile, const AudioOutputDevice& device) override;
    // Never starts a session; zero without one.
    [[nodiscard]] SoundLevelSnapshot readLevels(const AudioOutputDevice& device) override;
    // The remembered volumes stay.
    void stopAll() override;

private:
    std::shared_ptr<SoftwareLevelStoring> levels;
    platform::SoundServer* server = nullptr;
    std::map<std::string, VolumeSnapshot> volumes;
    std::map<std::string, std::unique_ptr<TapSoftwareVolumeSession>> sessions;

    TapSoftwareVolumeSession& softwareSession(const AudioOutputDevice& device);
    void stopSessions(const std::string& except);
    [[nodiscard]] VolumeSnapshot rememberedVolume(const std::string& key);
    // The level kept in this run, else the stored one; none when neither is.
    [[nodiscard]] std::optional<VolumeSnapshot> keptVolume(const std::string& key);
    // softwareStartLevel of the device sink's volume (server only) and the kept level.
    [[nodiscard]] VolumeSnapshot startLevel(const AudioOutputDevice& device, const std::string& key);
    // Remembers the level and stores it when it changed.
    void keep(const VolumeSnapshot& volume, const std::string& key);
    // The tap sink's level from the server's table; none before the table has it.
    [[nodiscard]] std::optional<VolumeSnapshot> tapLevel(const TapSoftwareVolumeSession& session);
};

}  // namespace kelvane
