/*
 * Tests the possible places in order at every call and stops at the first that applies, creating
 * the level window only when a call gets that far.
 */
#include "app/VolumeFeedback.h"

#include <utility>

namespace kelvane {

VolumeFeedback::VolumeFeedback(std::function<bool()> isPanelShown, DesktopVolumeOSD desktopOSD)
    : panelShown(std::move(isPanelShown)), osd(std::move(desktopOSD)) {}

void VolumeFeedback::show(int percent, bool muted) {
    if (panelShown && panelShown()) {
        return;
    }
    if (osd.isAvailable()) {
        // Only one number is passed here, so a muted level is sent as 0.
        osd.showVolume(muted ? 0 : percent);
        return;
    }
    if (window == nullptr) {
        window = std::make_unique<VolumeLevelWindow>();
    }
    window->showLevel(percent, muted);
}

}  // namespace kelvane
