/*
 * Wraps a native session handle that is non-null exactly while the session runs. The constructor
 * creates the handle or throws; later calls convert volumes and equalizer profiles with gain and
 * nativeProfile and pass them to the native functions. stop() destroys the handle and clears it,
 * and the other calls test for null before using it.
 */
#include "adapters/TapSoftwareVolumeSession.h"

#include "adapters/NativeMessageText.h"
#include "core/EQBand.h"
#include "core/KelvaneError.h"
#include "messages/MessageTable.h"
#include "native/KVSoftwareLevels.h"
#include "native/KVSoftwareVolumeSession.h"
#include "native/KVSoftwareVolumeSessionLifecycle.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kelvane {

namespace {

// Used for both the error message and the tap UID buffers.
constexpr std::size_t messageCapacity = 512;

}  // namespace

TapSoftwareVolumeSession::TapSoftwareVolumeSession(const std::string& deviceUID,
                                                   const VolumeSnapshot& initialVolume) {
    // Zero-filled, so a failure that writes no message reads as empty text and gets the general
    // message below.
    std::array<char, messageCapacity> message{};
    if (KVSoftwareVolumeSessionCreate(deviceUID.c_str(), gain(initialVolume), &session, message.data(),
                                      message.size()) &&
        session != nullptr) {
        std::array<char, messageCapacity> uid{};
        // A failure here does not end the session: tapUID_ just stays empty.
        // TapSoftwareVolumeController then finds no tap level and, when it has a server, its
        // setVolume throws.
        if (KVSoftwareVolumeSessionTapUID(session, uid.data(), uid.size())) tapUID_ = uid.data();
        return;
    }
    session = nullptr;
    std::string text = nativeMessageText(message.data(), message.size());
    if (text.empty()) {
        text = messageText(MessageID::sessionCreationFailed);
    }
    throw KelvaneError::commandFailed(std::move(text));
}

TapSoftwareVolumeSession::~TapSoftwareVolumeSession() { stop(); }

void TapSoftwareVolumeSession::setVolume(const VolumeSnapshot& volume) {
    if (session != nullptr) {
        KVSoftwareVolumeSessionSetGain(session, gain(volume));
    }
}

void TapSoftwareVolumeSession::setEQProfile(const EQProfile& profile) {
    if (session != nullptr) {
        const KVSoftwareEQProfile native = nativeProfile(profile);
        KVSoftwareVolumeSessionSetEQProfile(session, &native);
    }
}

SoundLevelSnapshot TapSoftwareVolumeSession::readLevels() const {
    if (session == nullptr) {
        return SoundLevelSnapshot::zero();
    }
    KVSoftwareLevels levels{0.0f, 0.0f, 0.0f, 0.0f, false};
    KVSoftwareVolumeSessionReadLevels(session, &levels);
    return SoundLevelSnapshot(static_cast<double>(levels.levelL), static_cast<double>(levels.levelR),
                              static_cast<double>(levels.peakL), static_cast<double>(levels.peakR), levels.clipping);
}

bool TapSoftwareVolumeSession::deviceIsAlive() const {
    return session != nullptr && KVSoftwareVolumeSessionDeviceIsAlive(session);
}

void TapSoftwareVolumeSession::stop() {
    // stop() can run twice, as when the destructor follows an explicit stop; the second call finds
    // null and destroys nothing.
    if (session != nullptr) {
        KVSoftwareVolumeSessionDestroy(session);
    }
    session = nullptr;
}

float TapSoftwareVolumeSession::gain(const VolumeSnapshot& volume) {
    // The native session gets one number, so mute is folded into it: level 0.5 gives 0 when muted
    // and 0.5 when not.
    if (volume.isMuted) {
        return 0.0f;
    }
    return static_cast<float>(VolumeSnapshot::clamp(volume.level));
}

KVSoftwareEQProfile TapSoftwareVolumeSession::nativeProfile(const EQProfile& profile) {
    KVSoftwareEQProfile native{};
    native.enabled = profile.enabled;
    native.preampDB = static_cast<float>(profile.preampDB);
    // bandCount covers only the profile's own bands, though each slot is filled below. With five
    // slots, a profile of three bands gives a count of 3 and default bands in slots 3 and 4; one
    // of seven gives 5 and loses its last two.
    native.bandCount =
        static_cast<std::uint32_t>(std::min<std::size_t>(profile.bands.size(), KVSoftwareEQBandCapacity));
    const std::vector<EQBand>& defaults = EQBand::defaults();
    for (std::size_t k = 0; k < KVSoftwareEQBandCapacity; ++k) {
        // defaults is indexed without a check, so it must hold at least KVSoftwareEQBandCapacity
        // bands: an empty profile takes each slot from it.
        const EQBand& band = k < profile.bands.size() ? profile.bands[k] : defaults[k];
        native.bands[k] = {static_cast<float>(band.frequencyHz), static_cast<float>(band.gainDB)};
    }
    return native;
}

}  // namespace kelvane
