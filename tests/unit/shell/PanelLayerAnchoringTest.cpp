#include "app/PanelLayerAnchoring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

namespace G = KelvanePanelGeometry;

// From the host's Activate point (or the assumed icon when there is none) to
// the corner and inset of the layer, through the placement under the icon. On
// Wayland Qt knows no bars: the visible area is the whole output.
TEST(PanelLayerAnchoring, CornerAndSideInsetFromWhereTheTrayIs) {
    const PanelRect output{0, 0, 1280, 800};
    const PanelRect secondOutput{1280, 0, 1280, 800};
    struct Case {
        std::string name;
        PanelRect anchor, output;
        PanelLayerAnchoring anchoring;
    };
    const std::vector<Case> cases{
        {"a top bar's tray at its right end", {1269, 11, 1, 1}, output, {false, true, 8}},
        {"a bottom bar's tray at its right end", {1269, 788, 1, 1}, output, {true, true, 8}},
        {"a bottom bar's tray at its left end", {12, 788, 1, 1}, output, {true, false, 8}},
        {"a top bar's tray at its left end", {12, 11, 1, 1}, output, {false, false, 8}},
        {"an icon right of the middle: the card stays under it", {988, 2, 24, 24}, output, {false, true, 108}},
        {"an icon left of the middle", {300, 2, 24, 24}, output, {false, false, 140}},
        {"an icon on the very edge: no closer than the margin", {1279, 11, 1, 1}, output, {false, true, 8}},
        {"no point from the host: the assumed icon at the top right",
         G::fallbackButtonFrame(output),
         output,
         {false, true, 8}},
        {"on a second output, measured from its own edges", {2549, 11, 1, 1}, secondOutput, {false, true, 8}},
        {"an icon in the second output's left part", {1580, 776, 24, 24}, secondOutput, {true, false, 140}},
        {"an output narrower than the card", {100, 11, 1, 1}, {0, 0, 300, 600}, {false, false, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelPlacement placement = G::place(c.anchor, c.output, G::windowHeight(G::dialContentHeight));
        EXPECT_EQ(panelLayerAnchoring(placement, c.output), c.anchoring);
    }
}

}  // namespace
}  // namespace kelvane
