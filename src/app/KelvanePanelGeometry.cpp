/*
 * Computes the panel's size and position from plain numbers, without touching a window. place
 * picks the side of the icon, keeps the frame inside the visible area and then derives the arrow's
 * offset from the final frame, so the clamping of x must come first.
 */
#include "app/KelvanePanelGeometry.h"

#include <algorithm>

namespace kelvane::KelvanePanelGeometry {

double equalizerContentHeight(bool eqAvailable, bool boostHintVisible) noexcept {
    if (!eqAvailable) return 300.0;
    return boostHintVisible ? 502.0 : 464.0;
}

double windowHeight(double contentHeight) noexcept { return contentHeight + arrowHeight - 1.0; }

PanelRect fallbackButtonFrame(const PanelRect& visible, double buttonWidth) noexcept {
    // A measured width below 64, including the default 0, is raised to 64.
    const double width = std::max(buttonWidth, fallbackButtonWidth);
    return {visible.right() - width - fallbackButtonInset, visible.y - fallbackBarThickness, width,
            fallbackBarThickness};
}

PanelPlacement place(const PanelRect& anchor, const PanelRect& visible, double height) noexcept {
    PanelPlacement placement;
    const double width = windowWidth;
    double x = anchor.midX() - width * 0.5;
    x = std::max(x, visible.x + screenMargin);
    // On an area from 0 to 1920 with the icon centred at 1900, x goes from 1728 to 1568.
    x = std::min(visible.right() - width - screenMargin, x);

    // A tray icon below the middle of the visible area sits in a bottom panel.
    placement.arrowPointsDown = anchor.midY() > visible.midY();
    double y = 0.0;
    if (placement.arrowPointsDown) {
        y = std::max(std::min(visible.bottom(), anchor.y) - height, visible.y + screenMargin);
    } else {
        const double top = std::max(visible.y, anchor.bottom());
        y = std::min(top, visible.bottom() - screenMargin - height);
    }
    placement.frame = {x, y, width, height};

    // The arrow stays over the card's straight edge, clear of its rounded corners.
    const double limit = width / 2.0 - arrowWidth / 2.0 - 16.0;
    // The limit is 172 - 12 - 16 = 144. In the example above the icon is 160 right of the panel's
    // centre, so the offset stops at 144.
    placement.arrowOffset = std::clamp(anchor.midX() - placement.frame.midX(), -limit, limit);
    return placement;
}

PanelRect resizedKeepingAnchorEdge(const PanelRect& frame, double height, bool arrowPointsDown) noexcept {
    // A frame at y 657 and 383 high ends at 1040; grown to 475 it moves to y 565 and still ends
    // there.
    if (arrowPointsDown) return {frame.x, frame.bottom() - height, frame.width, height};
    return {frame.x, frame.y, frame.width, height};
}

}  // namespace kelvane::KelvanePanelGeometry
