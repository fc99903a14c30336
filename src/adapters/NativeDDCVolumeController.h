#pragma once

#include "adapters/DDCProbeCache.h"
#include "core/DDCVolumeControlling.h"

#include <memory>

namespace kelvane {

// The monitor's speaker volume (VCP 0x62) through the DDC functions, which act
// on the first monitor answering, trying the bus the probe cache names first.
// There is no separate mute: muting writes 0, and 0 reads back as muted.
//
// A value read or written within the last second stands for the monitor's:
// reads return it without a transfer, and writes go straight to its bus
// without the read before them. A write of the value already there is left
// out. A failed read or write forgets it and makes the probe cache probe again.
class NativeDDCVolumeController : public DDCVolumeControlling {
public:
    explicit NativeDDCVolumeController(std::shared_ptr<DDCProbeCache> probeCache = nullptr);

    VolumeSnapshot readVolume(const DisplayControlTarget& display) override;
    void setVolume(const VolumeSnapshot& volume, const DisplayControlTarget& display) override;

private:
    std::shared_ptr<DDCProbeCache> cache;

    void forget();
    // The monitor's values, from memory when recent, else read and remembered.
    bool currentVolume(KVDDCSpeakerVolume& volume);
};

}  // namespace kelvane
