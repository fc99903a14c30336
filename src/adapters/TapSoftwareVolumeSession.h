#pragma once

#include "core/EQProfile.h"
#include "core/SoundLevelSnapshot.h"
#include "core/VolumeSnapshot.h"
#include "native/KVSoftwareEQProfile.h"

#include <string>

struct KVSoftwareVolumeSession;

namespace kelvane {

// Owns one running native software volume session of one output device, from
// construction until `stop` or destruction. Control thread only.
class TapSoftwareVolumeSession {
public:
    // Starts a session on the device with that UID at the volume's gain;
    // throws KelvaneError::commandFailed with the native message.
    TapSoftwareVolumeSession(const std::string& deviceUID, const VolumeSnapshot& initialVolume);
    ~TapSoftwareVolumeSession();
    TapSoftwareVolumeSession(const TapSoftwareVolumeSession&) = delete;
    TapSoftwareVolumeSession& operator=(const TapSoftwareVolumeSession&) = delete;

    // Each does nothing once stopped (reads give zero).
    void setVolume(const VolumeSnapshot& volume);
    void setEQProfile(const EQProfile& profile);
    [[nodiscard]] SoundLevelSnapshot readLevels() const;
    // False once the device went (unplugged, asleep) while the session ran,
    // and once stopped: such a session carries nothing.
    [[nodiscard]] bool deviceIsAlive() const;
    // Ends the session; later calls do nothing.
    void stop();
    // The tap's UID (the tap sink's name on the sound server), read once as
    // the session started; empty where the layer did not say.
    [[nodiscard]] const std::string& tapUID() const { return tapUID_; }

    // 0 when muted, else the clamped level: linear, so 0.5 halves the amplitude.
    [[nodiscard]] static float gain(const VolumeSnapshot& volume);
    // At most the first five bands; positions the profile lacks hold the
    // default bands. No clamping: the native side clamps.
    [[nodiscard]] static KVSoftwareEQProfile nativeProfile(const EQProfile& profile);

private:
    KVSoftwareVolumeSession* session = nullptr;
    std::string tapUID_;
};

}  // namespace kelvane
