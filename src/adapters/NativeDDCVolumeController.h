#pragma once

#include "adapters/DDCProbeCache.h"
#include "core/DDCVolumeControlling.h"

#include <memory>

namespace kelvane {

// The monitor's speaker volume (VCP 0x62) through the DDC functions, which act
// on the first monitor answering on any bus; the target display is not used.
// There is no separate mute: muting writes 0, and 0 reads back as muted.
// A failed read or write makes the probe cache probe again.
class NativeDDCVolumeController : public DDCVolumeControlling {
public:
    explicit NativeDDCVolumeController(std::shared_ptr<DDCProbeCache> probeCache = nullptr);

    VolumeSnapshot readVolume(const DisplayControlTarget& display) override;
    void setVolume(const VolumeSnapshot& volume, const DisplayControlTarget& display) override;

private:
    std::shared_ptr<DDCProbeCache> probeCache;

    void forgetProbe();
};

} // namespace kelvane
