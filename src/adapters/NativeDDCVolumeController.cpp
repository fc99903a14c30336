/*
 * Reads and writes the monitor's speaker volume over DDC/CI, converting between its integer scale
 * and the fractional level used by callers. The probe cache supplies the bus to use and a recent
 * value that can replace a read. Each success is stored there, and each failed read or write
 * invalidates it, so the next probe asks the hardware again.
 */
#include "adapters/NativeDDCVolumeController.h"

#include "core/KelvaneError.h"
#include "messages/MessageTable.h"
#include "native/KVDDC.h"

#include <cmath>
#include <utility>

namespace kelvane {

namespace {

constexpr std::uint32_t substituteMaximum = 100;

// A reported maximum of 0 would make the level a division by zero, so 100 takes its place.
std::uint32_t maximumOf(const KVDDCSpeakerVolume& volume) {
    return volume.maximum == 0 ? substituteMaximum : volume.maximum;
}

}  // namespace

NativeDDCVolumeController::NativeDDCVolumeController(std::shared_ptr<DDCProbeCache> probeCache)
    : cache(probeCache != nullptr ? std::move(probeCache) : std::make_shared<DDCProbeCache>()) {}

void NativeDDCVolumeController::forget() { cache->invalidate(); }

bool NativeDDCVolumeController::currentVolume(KVDDCSpeakerVolume& volume) {
    // A trusted value is returned without being stored again, so repeated calls do not extend its
    // lifetime.
    if (const auto recent = cache->trustedVolume()) {
        volume = recent->volume;
        return true;
    }
    KVDDCWalkReport report{};
    const char* bus = cache->firstBus().c_str();
    const bool read = cache->onlyFirstBus() ? KVDDCReadSpeakerVolumeOnBus(bus, &volume, &report)
                                            : KVDDCReadSpeakerVolumeOn(bus, &volume, &report);
    if (!read) {
        forget();
        return false;
    }
    cache->rememberVolume(report.answeredBus, volume);
    return true;
}

VolumeSnapshot NativeDDCVolumeController::readVolume(const DisplayControlTarget& /*display*/) {
    KVDDCSpeakerVolume volume{0, 0};
    if (!currentVolume(volume)) {
        throw KelvaneError::unsupportedDevice();
    }
    const double level = static_cast<double>(volume.current) / static_cast<double>(maximumOf(volume));
    // Mute has no state of its own here: setting mute writes 0, and a value of 0 reads back as
    // muted.
    return VolumeSnapshot(VolumeSnapshot::clamp(level), volume.current == 0);
}

void NativeDDCVolumeController::setVolume(const VolumeSnapshot& volume, const DisplayControlTarget& /*display*/) {
    KVDDCSpeakerVolume current{0, 0};
    // Without a read the write below walks the buses itself and reports its
    // own failure; until then the usual scale of 100 is as good a guess as any.
    const bool known = currentVolume(current);
    const std::uint32_t maximum = known ? maximumOf(current) : substituteMaximum;
    const double level = VolumeSnapshot::clamp(volume.isMuted ? 0.0 : volume.level);
    // With a maximum of 80, a level of 0.37 gives 29.6 and is written as 30.
    const auto value = static_cast<std::uint32_t>(std::round(level * static_cast<double>(maximum)));

    // Asked again because the read above may have just stored a value, or the trusted one may have
    // expired since. If the monitor is already at the wanted value, nothing is sent.
    const auto recent = cache->trustedVolume();
    if (recent && recent->volume.current == value) {
        return;
    }
    bool written = false;
    std::string bus;
    if (recent) {
        bus = recent->bus;
        // With a recent value the answering bus and maximum are known, so the write goes straight
        // there; otherwise the calls below have to find the bus and report it.
        written = KVDDCWriteSpeakerVolumeOnBus(bus.c_str(), value, maximum);
    } else {
        KVDDCWalkReport report{};
        const char* first = cache->firstBus().c_str();
        written = cache->onlyFirstBus() ? KVDDCSetSpeakerVolumeOnBus(first, value, &report)
                                        : KVDDCSetSpeakerVolumeOn(first, value, &report);
        bus = report.answeredBus;
    }
    if (!written) {
        forget();
        throw KelvaneError::commandFailed(messageText(MessageID::ddcVolumeWriteFailed));
    }
    cache->rememberVolume(bus, KVDDCSpeakerVolume{value < maximum ? value : maximum, maximum});
}

}  // namespace kelvane
