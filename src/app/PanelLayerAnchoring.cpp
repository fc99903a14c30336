#include "app/PanelLayerAnchoring.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

PanelLayerAnchoring panelLayerAnchoring(const PanelPlacement& placement, const PanelRect& output) noexcept {
    PanelLayerAnchoring anchoring;
    anchoring.bottom = placement.arrowPointsDown;
    const PanelRect& frame = placement.frame;
    anchoring.right = frame.midX() >= output.midX();
    const double inset = anchoring.right ? output.right() - frame.right() : frame.x - output.x;
    // Without an arrow nothing needs the card closer to the edge than the margin.
    const double widest = std::max(0.0, output.width - frame.width);
    anchoring.sideMargin = static_cast<int>(std::lround(
        std::clamp(inset, KelvanePanelGeometry::screenMargin, std::max(widest, KelvanePanelGeometry::screenMargin))));
    return anchoring;
}

}  // namespace kelvane
