/*
 * Checks where the panel window goes and how tall it is, together with the halos painted behind
 * it. Placement takes the icon's rectangle, the visible screen area and a window height, and
 * yields a frame, the side the arrow is on and how far the arrow leans from the panel's middle.
 * Rectangles are x, y, width, height with y growing downwards, and the panel is 344 wide
 * throughout.
 */
#include "app/KelvanePanelGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GlassPanelTone.h"
#include "app/GlassTokens.h"

namespace kelvane {
namespace {

namespace G = KelvanePanelGeometry;

TEST(KelvanePanelGeometry, WindowHeightsPerScreen) {
    EXPECT_DOUBLE_EQ(G::windowHeight(G::dialContentHeight), 383.0);
    EXPECT_DOUBLE_EQ(G::windowHeight(G::setupContentHeight), 481.0);
    EXPECT_DOUBLE_EQ(G::windowHeight(G::equalizerContentHeight(false, false)), 311.0);
    // The second flag has no effect while the first is false; with the first true it adds 38, from
    // 475 to 513.
    EXPECT_DOUBLE_EQ(G::windowHeight(G::equalizerContentHeight(false, true)), 311.0);
    EXPECT_DOUBLE_EQ(G::windowHeight(G::equalizerContentHeight(true, false)), 475.0);
    EXPECT_DOUBLE_EQ(G::windowHeight(G::equalizerContentHeight(true, true)), 513.0);
}

TEST(KelvanePanelGeometry, Placement) {
    // A 1440 x 900 screen with a 28-pixel top bar.
    const PanelRect top{0, 28, 1440, 872};
    // The same screen with a 40-pixel bottom panel.
    const PanelRect bottom{0, 0, 1440, 860};
    struct Case {
        std::string name;
        // The anchor may lie outside the visible area, as an icon in a bar does; the visible area
        // excludes the bars.
        PanelRect anchor, visible;
        double height;
        PanelPlacement placement;
    };
    // The panel is centred on the icon, then held 8 inside the visible area. For the icon at 1420,
    // its middle is 1430 and the panel would start at 1258; it is held at 1440 - 8 - 344 = 1088.
    // The panel's middle is then 1260, 170 short of the icon, split into an arrow offset of 144,
    // its limit, and a tip shift of 26.
    const std::vector<Case> cases{
        {"centred under the icon", {700, 2, 24, 24}, top, 383, {{540, 28, 344, 383}, false, 0}},
        {"near the right edge: held 8 inside, the arrow leans to the icon",
         {1420, 2, 20, 24},
         top,
         383,
         {{1088, 28, 344, 383}, false, 144, 26}},
        {"near the left edge", {0, 2, 20, 24}, top, 383, {{8, 28, 344, 383}, false, -144, -26}},
        {"an icon inside the margin: the margin gives way",
         {1436, 2, 4, 24},
         top,
         383,
         {{1095, 28, 344, 383}, false, 144, 27}},
        {"an icon on the very edge: the panel stops at the screen's edge",
         {1439, 2, 1, 24},
         top,
         383,
         {{1096, 28, 344, 383}, false, 144, 27}},
        {"taller than the space below: pushed up",
         {700, 2, 24, 24},
         {0, 28, 1440, 400},
         513,
         {{540, -93, 344, 513}, false, 0}},
        {"an Activate point in the top bar", {1000, 10, 1, 1}, top, 383, {{828.5, 28, 344, 383}, false, 0}},
        {"bottom panel: above the icon", {700, 868, 24, 24}, bottom, 383, {{540, 477, 344, 383}, true, 0}},
        {"bottom panel, too tall: held 8 below the top",
         {700, 868, 24, 24},
         {0, 0, 1440, 300},
         383,
         {{540, 8, 344, 383}, true, 0}},
        {"panel wider than the screen: the right margin wins",
         {100, 2, 24, 24},
         {0, 28, 300, 600},
         383,
         {{-52, 28, 344, 383}, false, -8, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tip shift reaches 27 at most in these cases, so the arrow covers 171. An icon
        // centred at 1438 therefore pulls the panel to 1095, past the margin, and at 1439.5 the
        // panel stops at 1096, flush with the screen edge. Vertically, a panel of 513 in an area
        // ending at 428 starts at 428 - 8 - 513 = -93.
        const auto placement = G::place(c.anchor, c.visible, c.height);
        EXPECT_EQ(placement.frame, c.placement.frame);
        EXPECT_EQ(placement.arrowPointsDown, c.placement.arrowPointsDown);
        EXPECT_DOUBLE_EQ(placement.arrowOffset, c.placement.arrowOffset);
        EXPECT_DOUBLE_EQ(placement.arrowTipShift, c.placement.arrowTipShift);
    }
}

TEST(KelvanePanelGeometry, FallbackButtonAtTheTopRight) {
    const PanelRect visible{0, 28, 1440, 872};
    // The right edge stays at 1428, 12 inside the screen, and the bottom at 28, where the visible
    // area begins. A wider button therefore grows to the left: 1428 - 90 = 1338.
    EXPECT_EQ(G::fallbackButtonFrame(visible), (PanelRect{1364, 4, 64, 24}));
    EXPECT_EQ(G::fallbackButtonFrame(visible, 90), (PanelRect{1338, 4, 90, 24}));
    const auto placement = G::place(G::fallbackButtonFrame(visible), visible, 383);
    EXPECT_EQ(placement.frame, (PanelRect{1088, 28, 344, 383}));
}

TEST(KelvanePanelGeometry, ResizeKeepsTheEdgeNextToTheIcon) {
    const PanelRect frame{100, 28, 344, 311};
    EXPECT_EQ(G::resizedKeepingAnchorEdge(frame, 475, false), (PanelRect{100, 28, 344, 475}));
    // With the panel above the icon the bottom edge is fixed: 28 + 311 = 339, and 339 - 475 =
    // -136. The result is not held to the screen.
    EXPECT_EQ(G::resizedKeepingAnchorEdge(frame, 475, true), (PanelRect{100, -136, 344, 475}));
}

TEST(GlassPanelHalos, TonesSelectTheirHalos) {
    EXPECT_EQ(GlassPanelHalos::blue(GlassPanelTone::dial).endRadius, 140);
    EXPECT_EQ(GlassPanelHalos::blue(GlassPanelTone::dial).stops[1], GlassTokens::halo.scaled(0.24));
    EXPECT_EQ(GlassPanelHalos::blue(GlassPanelTone::setup), GlassPanelHalos::blue(GlassPanelTone::equalizer));
    EXPECT_EQ(GlassPanelHalos::blue(GlassPanelTone::unavailable).offsetY, 64);
    // The dial has no violet halo, so the result is optional and must be tested before use for a
    // tone that may lack one.
    EXPECT_FALSE(GlassPanelHalos::violet(GlassPanelTone::dial).has_value());
    // The equalizer's violet halo sits 22 lower than the setup guide's.
    EXPECT_EQ(GlassPanelHalos::violet(GlassPanelTone::equalizer)->offsetY -
                  GlassPanelHalos::violet(GlassPanelTone::setup)->offsetY,
              22);
    EXPECT_EQ(GlassPanelHalos::equalizerTone(false), GlassPanelTone::unavailable);
    EXPECT_EQ(GlassPanelHalos::equalizerTone(true), GlassPanelTone::equalizer);
}

}  // namespace
}  // namespace kelvane
