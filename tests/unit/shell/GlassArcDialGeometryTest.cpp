/*
 * Checks the arithmetic behind the arc dial: pointer position to percent, percent to handle
 * position and arc length, tick marks, and the texts and styles that depend on volume and mute.
 * Angles are in degrees with y growing downwards, so -90 is straight up. The scale starts at 135
 * (lower left), runs 270 degrees over the top and ends at 405, the same direction as 45, which
 * leaves a gap of 90 degrees at the bottom.
 */
#include "app/GlassArcDialGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace kelvane {
namespace {

// A pointer 60 points from the dial's centre at `angle` degrees.
GlassPoint pointerAt(double angle) {
    // The dial is square, so half its size is the centre on both axes.
    const double c = panelDialGeometry().size / 2.0;
    const double radians = angle * std::numbers::pi / 180.0;
    return {c + 60.0 * std::cos(radians), c + 60.0 * std::sin(radians)};
}

TEST(GlassArcDialGeometry, PointerAnglesMapToPercents) {
    struct Case {
        std::string name;
        double angle;
        std::int64_t percent;
    };
    // The percent is the angle past 135 divided by 270, rounded. Straight left is 45 degrees
    // along, 45 / 270 = 16.7, so 17; straight right is 225 along, 83.3, so 83. In the gap the
    // nearer end wins: 80 is closer to 45 and gives 100, 100 is closer to 135 and gives 0, and the
    // tie at 90 goes to 0.
    const std::vector<Case> cases{
        {"straight up", -90, 50},         {"straight left", 180, 17},
        {"straight right", 0, 83},        {"straight down, the middle of the gap", 90, 0},
        {"gap next to the end", 80, 100}, {"gap next to the start", 100, 0},
        {"start of the scale", 135, 0},   {"end of the scale", 45, 100},
        {"just past the end", 44, 100},   {"just before the start", 136, 0},
    };
    const auto dial = panelDialGeometry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = pointerAt(c.angle);
        EXPECT_EQ(dial.percentAt(p.x, p.y), c.percent);
    }
}

TEST(GlassArcDialGeometry, DragWritesOnlyNewPercentsOfAControllableDial) {
    const auto dial = panelDialGeometry();
    const auto up = pointerAt(-90);
    // The third argument is the current percent. A target comes back when the pointer's percent
    // differs from it, so a drag that stays within one percent causes no repeated writes.
    EXPECT_EQ(dial.dragTarget(up.x, up.y, 49, true), std::optional<std::int64_t>(50));
    EXPECT_EQ(dial.dragTarget(up.x, up.y, 50, true), std::nullopt);
    EXPECT_EQ(dial.dragTarget(up.x, up.y, 49, false), std::nullopt);
    // The centre itself is a valid angle (atan2(0, 0) is 0: straight right).
    EXPECT_EQ(dial.dragTarget(83.0, 83.0, 0, true), std::optional<std::int64_t>(83));
}

TEST(GlassArcDialGeometry, DialNumbers) {
    const auto dial = panelDialGeometry();
    EXPECT_DOUBLE_EQ(dial.radius(), 78.0);
    EXPECT_DOUBLE_EQ(dial.handleAngle(0), 135.0);
    EXPECT_DOUBLE_EQ(dial.handleAngle(50), 270.0);
    // Not wrapped to 45: the angle grows steadily with the percent, 135 + 2.7 * 100.
    EXPECT_DOUBLE_EQ(dial.handleAngle(100), 405.0);
    const auto atZero = dial.handleCenter(0);  // lower left
    // At 135 degrees the cosine is -0.707 and the sine +0.707, so the handle lies about 55.15 left
    // of and below the centre at 83.
    EXPECT_NEAR(atZero.x, 83.0 - 78.0 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(atZero.y, 83.0 + 78.0 / std::sqrt(2.0), 1e-9);
    const auto atHalf = dial.handleCenter(50);  // top
    EXPECT_NEAR(atHalf.x, 83.0, 1e-9);
    // One radius above the centre: 83 - 78 = 5.
    EXPECT_NEAR(atHalf.y, 5.0, 1e-9);
}

TEST(GlassArcDialGeometry, ProgressArc) {
    struct Case {
        std::int64_t volume;
        bool muted;
        // Empty means that no arc is drawn, as opposed to an arc of length zero.
        std::optional<double> sweep;
    };
    // One percent is 2.7 degrees. Volumes outside the range are held to it: -3 acts like 0 and
    // gives no arc, 140 acts like 100 and gives 270. Mute removes the arc whatever the volume.
    const std::vector<Case> cases{
        {0, false, std::nullopt}, {1, false, 2.7},           {50, false, 135.0},  {100, false, 270.0},
        {50, true, std::nullopt}, {-3, false, std::nullopt}, {140, false, 270.0},
    };
    const auto dial = panelDialGeometry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        const auto sweep = dial.progressSweep(c.volume, c.muted);
        // An assertion rather than an expectation, because the comparison below reads both
        // optionals and needs them to agree on having a value.
        ASSERT_EQ(sweep.has_value(), c.sweep.has_value());
        if (sweep) {
            EXPECT_NEAR(*sweep, *c.sweep, 1e-9);
        }
    }
}

TEST(GlassArcDialGeometry, ProgressStyleTakesTheFirstRuleThatApplies) {
    using S = GlassDialProgressStyle;
    struct Case {
        std::int64_t volume;
        bool muted, enabled, hardware;
        S style;
    };
    // The order of the rules shows where several apply: zero volume or mute gives none even on
    // hardware, a disabled dial is dimmed before hardware is considered, and the hardware flag
    // then picks between the two gradients.
    const std::vector<Case> cases{
        {0, false, true, false, S::none},          {40, true, true, true, S::none},
        {40, false, false, true, S::dimmed},       {40, false, true, true, S::hardwareGradient},
        {40, false, true, false, S::dialGradient},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(progressStyle(c.volume, c.muted, c.enabled, c.hardware), c.style)
            << c.volume << c.muted << c.enabled << c.hardware;
    }
    // Both conditions are needed: the hardware mode and the flag.
    EXPECT_TRUE(usesHardwareColours(GlassDialModeKind::hardware, true));
    EXPECT_FALSE(usesHardwareColours(GlassDialModeKind::hardware, false));
    EXPECT_FALSE(usesHardwareColours(GlassDialModeKind::software, true));
    EXPECT_FALSE(usesHardwareColours(GlassDialModeKind::system, true));
}

TEST(GlassArcDialGeometry, TicksSitInsideTheTrack) {
    const auto ticks = panelDialGeometry().ticks();
    // Stops the test on a wrong count, since ticks[5] is read below. Eleven ticks mark every tenth
    // percent, 27 degrees apart, with major ones at 0, 50 and 100.
    ASSERT_EQ(ticks.size(), 11u);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ticks[i].major, i == 0 || i == 5 || i == 10);
        // Distances from the centre, independent of the tick's angle: ticks run from 62 to 67,
        // inside the track radius of 78.
        EXPECT_NEAR(std::hypot(ticks[i].outer.x - 83.0, ticks[i].outer.y - 83.0), 67.0, 1e-9);
        EXPECT_NEAR(std::hypot(ticks[i].inner.x - 83.0, ticks[i].inner.y - 83.0), 62.0, 1e-9);
    }
    // The middle tick points straight up.
    EXPECT_NEAR(ticks[5].outer.x, 83.0, 1e-9);
    // The outer end at the top: 83 - 67 = 16.
    EXPECT_NEAR(ticks[5].outer.y, 16.0, 1e-9);
}

TEST(GlassArcDialGeometry, AccessibilityAdjustments) {
    struct Case {
        std::int64_t volume;
        bool increment, controllable;
        std::optional<std::int64_t> written;
    };
    // A step is 2 percent, held to 0..100, so 99 goes up to 100 and 1 down to 0. Unlike a drag, a
    // step at the limit still returns the value (100 stays 100); here an empty result means the
    // dial is not controllable.
    const std::vector<Case> cases{
        {50, true, true, 52}, {50, false, true, 48}, {99, true, true, 100},           {100, true, true, 100},
        {1, false, true, 0},  {0, false, true, 0},   {50, true, false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(accessibilityAdjustment(c.volume, c.increment, c.controllable), c.written)
            << c.volume << (c.increment ? " up" : " down");
    }
    EXPECT_EQ(accessibilityValue(37), "37 percent");
}

TEST(GlassArcDialGeometry, CentreReadout) {
    EXPECT_EQ(centerReadout(0, false, true), (GlassCenterReadoutText{"0", true, "BRIDGING"}));
    // Mute replaces the number with a word and clears the flag beside it; the caption depends on
    // the third argument alone.
    EXPECT_EQ(centerReadout(50, true, true), (GlassCenterReadoutText{"Mute", false, "BRIDGING"}));
    // The readout prints the number it gets and does not hold it to 100.
    EXPECT_EQ(centerReadout(1234, false, false), (GlassCenterReadoutText{"1234", true, "BYPASSED"}));
}

}  // namespace
}  // namespace kelvane
