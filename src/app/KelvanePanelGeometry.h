#pragma once

#include <optional>

namespace kelvane {

// A rectangle in screen pixels, y growing downwards.
struct PanelRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    [[nodiscard]] double right() const noexcept { return x + width; }
    [[nodiscard]] double bottom() const noexcept { return y + height; }
    [[nodiscard]] double midX() const noexcept { return x + width / 2.0; }
    [[nodiscard]] double midY() const noexcept { return y + height / 2.0; }
    bool operator==(const PanelRect&) const = default;
};

// Where the panel goes and which way its arrow points.
struct PanelPlacement {
    PanelRect frame;
    // The tray is at the bottom of the screen: the arrow sits under the card, pointing down.
    bool arrowPointsDown = false;
    // The arrow's centre relative to the window's centre, so that it points at
    // the icon even when the panel is held inside the screen.
    double arrowOffset = 0.0;
    // The arrow's tip relative to its base's centre: where the base must stay
    // clear of the card's rounded corner, the arrow leans so its tip still
    // meets the icon's centre.
    double arrowTipShift = 0.0;
    bool operator==(const PanelPlacement&) const = default;
};

// Sizes and placement of the panel window.
namespace KelvanePanelGeometry {

inline constexpr double windowWidth = 344.0;
inline constexpr double arrowHeight = 12.0;
inline constexpr double arrowWidth = 24.0;
inline constexpr double screenMargin = 8.0;
inline constexpr double dialContentHeight = 372.0;
inline constexpr double setupContentHeight = 470.0;
// A status button whose place is unknown is taken this wide, this far from the right edge.
inline constexpr double fallbackButtonWidth = 64.0;
inline constexpr double fallbackButtonInset = 12.0;
inline constexpr double fallbackBarThickness = 24.0;

// 300 without an equalizer, 502 with the boost hint, else 464.
[[nodiscard]] double equalizerContentHeight(bool eqAvailable, bool boostHintVisible) noexcept;
// The card plus the arrow strip, which overlaps it by one point.
[[nodiscard]] double windowHeight(double contentHeight) noexcept;

// Where a tray icon whose place is unknown is assumed: at the top right of
// the visible area, `buttonWidth` wide (at least the fallback width).
[[nodiscard]] PanelRect fallbackButtonFrame(const PanelRect& visible, double buttonWidth = 0.0) noexcept;

// The panel of `height` centred under the icon `anchor` inside `visible`
// with the margin (the right margin wins when it does not fit), pushed up
// so that it ends above the bottom margin. An icon in the lower half of the
// screen (a bottom panel) gets the panel above it instead, held below the
// top margin.
[[nodiscard]] PanelPlacement place(const PanelRect& anchor, const PanelRect& visible, double height) noexcept;

// The new frame when the content height changes while the panel is open:
// the edge next to the icon stays where it is.
[[nodiscard]] PanelRect resizedKeepingAnchorEdge(const PanelRect& frame, double height,
                                                 bool arrowPointsDown) noexcept;

}  // namespace KelvanePanelGeometry

}  // namespace kelvane
