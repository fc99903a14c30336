#pragma once

#include "adapters/DDCProbeCache.h"
#include "core/DisplayTargetProviding.h"
#include "platform/SoundServer.h"
#include "platform/DisplayList.h"

#include <memory>

namespace kelvane {

// For an HDMI or DisplayPort output, the online display that plays it, named
// "External Display", flagged by whether a monitor answers DDC/CI. The display
// that plays is the external one whose monitor name (from its EDID) is the
// name the output carries (from the monitor's audio descriptor); without such
// a match, the first display that is not built in. The matched display's bus
// is walked first; otherwise the buses go in the layer's order.
class ConnectedDisplayProvider : public DisplayTargetProviding {
public:
    // Share `probeCache` with the NativeDDCVolumeController so that its failed
    // reads and writes make the next refresh probe again; a null cache gets a
    // private one, which only the display set and its age renew. `sound` (may
    // be null; it outlives the provider) tells the output's monitor name.
    ConnectedDisplayProvider(std::shared_ptr<platform::DisplayList> displays,
                             std::shared_ptr<DDCProbeCache> probeCache, platform::SoundServer* sound = nullptr);

    std::optional<DisplayControlTarget> displayTarget(const AudioOutputDevice& device) override;

private:
    std::shared_ptr<platform::DisplayList> displays;
    std::shared_ptr<DDCProbeCache> probeCache;
    platform::SoundServer* sound;

    std::string monitorNameOf(const AudioOutputDevice& device);
};

}  // namespace kelvane
