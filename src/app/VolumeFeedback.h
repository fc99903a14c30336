#pragma once

#include "app/DesktopVolumeOSD.h"
#include "app/VolumeLevelWindow.h"

#include <functional>
#include <memory>

namespace kelvane {

// Shows the level a volume key press left: on the desktop's own on-screen
// display when it offers one, otherwise in our level window; never while our
// panel is open, which shows the level itself.
class VolumeFeedback {
public:
    explicit VolumeFeedback(std::function<bool()> panelShown, DesktopVolumeOSD osd = DesktopVolumeOSD());

    void show(int percent, bool muted);

    // Our window, once it has been needed.
    [[nodiscard]] VolumeLevelWindow* levelWindow() const { return window.get(); }

private:
    std::function<bool()> panelShown;
    DesktopVolumeOSD osd;
    std::unique_ptr<VolumeLevelWindow> window;
};

}  // namespace kelvane
