#pragma once

#include "app/KelvanePanelGeometry.h"

namespace kelvane {

// Where the panel goes as a layer of the desktop, which the compositor places:
// in the corner of the output on the tray's side of its bar, as far in from
// that side as the placement under the icon asks (never closer to the edge than
// the margin). The compositor keeps it clear of the bar itself.
struct PanelLayerAnchoring {
    bool bottom = false;
    bool right = true;
    int sideMargin = 0;
    bool operator==(const PanelLayerAnchoring&) const = default;
};

[[nodiscard]] PanelLayerAnchoring panelLayerAnchoring(const PanelPlacement& placement,
                                                      const PanelRect& output) noexcept;

}  // namespace kelvane
