#pragma once

#include "adapters/DDCProbeCache.h"
#include "core/DisplayTargetProviding.h"
#include "platform/DisplayList.h"

#include <memory>

namespace kelvane {

// For an HDMI or DisplayPort output, the first online display that is not
// built in, named "External Display", flagged by whether a monitor answers
// DDC/CI. The display is not matched to the output, nor the probe to the
// display: the DDC functions talk to the first monitor answering on any bus.
class ConnectedDisplayProvider : public DisplayTargetProviding {
public:
    // Share `probeCache` with the NativeDDCVolumeController so that its failed
    // reads and writes make the next refresh probe again; a null cache gets a
    // private one, which only the display set and its age renew.
    ConnectedDisplayProvider(std::shared_ptr<platform::DisplayList> displays,
                                std::shared_ptr<DDCProbeCache> probeCache);

    std::optional<DisplayControlTarget> displayTarget(const AudioOutputDevice& device) override;

private:
    std::shared_ptr<platform::DisplayList> displays;
    std::shared_ptr<DDCProbeCache> probeCache;
};

} // namespace kelvane
