#include "adapters/NativeDDCVolumeController.h"

#include "core/KelvaneError.h"
#include "native/KVDDC.h"

#include <cmath>
#include <utility>

namespace kelvane {

namespace {

constexpr std::uint32_t substituteMaximum = 100;

std::uint32_t maximumOf(const KVDDCSpeakerVolume& volume) {
    return volume.maximum == 0 ? substituteMaximum : volume.maximum;
}

} // namespace

NativeDDCVolumeController::NativeDDCVolumeController(std::shared_ptr<DDCProbeCache> cache)
    : probeCache(std::move(cache)) {}

void NativeDDCVolumeController::forgetProbe() {
    if (probeCache != nullptr) {
        probeCache->invalidate();
    }
}

VolumeSnapshot NativeDDCVolumeController::readVolume(const DisplayControlTarget& /*display*/) {
    KVDDCSpeakerVolume volume{0, 0};
    if (!KVDDCReadSpeakerVolume(&volume)) {
        forgetProbe();
        throw KelvaneError::unsupportedDevice();
    }
    const double level = static_cast<double>(volume.current) / static_cast<double>(maximumOf(volume));
    return VolumeSnapshot(VolumeSnapshot::clamp(level), volume.current == 0);
}

void NativeDDCVolumeController::setVolume(const VolumeSnapshot& volume, const DisplayControlTarget& /*display*/) {
    KVDDCSpeakerVolume current{0, 0};
    std::uint32_t maximum = substituteMaximum;
    if (KVDDCReadSpeakerVolume(&current)) {
        maximum = maximumOf(current);
    } else {
        // The write below walks the buses again and reports its own failure;
        // until then the usual scale of 100 is as good a guess as any.
        forgetProbe();
    }
    const double level = VolumeSnapshot::clamp(volume.isMuted ? 0.0 : volume.level);
    const auto value = static_cast<std::uint32_t>(std::round(level * static_cast<double>(maximum)));
    if (!KVDDCSetSpeakerVolume(value)) {
        forgetProbe();
        throw KelvaneError::commandFailed("DDC/CI VCP 0x62 write failed.");
    }
}

} // namespace kelvane
