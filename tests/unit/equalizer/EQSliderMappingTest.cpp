/*
 * Checks the arithmetic between slider positions and equalizer gains in both directions. Drags
 * turn a pointer position into a gain snapped to 0.5 dB and held within the range, and the
 * geometry types turn a gain back into a knob position and a fill that starts at the zero line.
 * The remaining tests cover the accessibility steps and the spoken texts.
 */
#include "app/EQSliderMapping.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kelvane {
namespace {

// Stands for a pointer position that compares false with everything, so plain bounds checks would
// let it through.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(EQSliderMapping, BandDragOnA122PointTrack) {
    struct Case {
        std::string name;
        double y;
        double sent;
    };
    const std::vector<Case> cases{
        {"top", 0.0, 12.0},
        {"bottom", 122.0, -12.0},
        {"middle", 61.0, 0.0},
        {"above the track pins to the upper bound", -40.0, 12.0},
        {"below the track pins to the lower bound", 500.0, -12.0},
        // 1 - 30.5 / 122 = 0.75, so -12 + 24 * 0.75 = 6.
        {"a quarter down", 30.5, 6.0},
        // 1 point is 24 / 122 = 0.197 dB: still 0 after snapping.
        {"one point above the middle", 60.0, 0.0},
        // 3 points give 0.59 dB, which snaps to +0.5.
        {"three points above the middle", 58.0, 0.5},
        {"a pointer position that is not a number", nan, -12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact comparison works because the results are multiples of 0.5, which a double holds
        // without error.
        EXPECT_EQ(eqBandGainForDrag(c.y, 122.0, eqBandRange), c.sent);
    }
    // A zero height would otherwise be a divisor; the result is the lower bound, as for a NaN
    // position.
    EXPECT_EQ(eqBandGainForDrag(10.0, 0.0, eqBandRange), -12.0) << "a track without height";
}

TEST(EQSliderMapping, PreampDragOnItsAsymmetricRange) {
    struct Case {
        std::string name;
        double x;
        double sent;
    };
    // Here the gain grows with x, while on the band track it falls as y grows. The range spans 18
    // dB, so zero lies at 12 / 18 of the width: 300 * 2 / 3 = 200.
    const std::vector<Case> cases{
        {"left end", 0.0, -12.0},
        {"right end", 300.0, 6.0},
        {"zero at two thirds", 200.0, 0.0},
        {"left of the slider", -10.0, -12.0},
        {"right of the slider", 900.0, 6.0},
        // -12 + 18 * 0.5 = -3.
        {"half way", 150.0, -3.0},
        // -12 + 18 * 0.35 = -5.7, snapped to -5.5.
        {"snapped", 105.0, -5.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eqPreampForDrag(c.x, 300.0, eqPreampRange), c.sent);
    }
}

TEST(EQSliderMapping, TrackGeometry) {
    struct Case {
        std::string name;
        double value;
        double valueY;
        double fillTop;
        double fillHeight;
    };
    // 122 high for -12...12: the zero line sits at 61.
    const std::vector<Case> cases{
        {"flat: no fill", 0.0, 61.0, 61.0, 0.0},
        {"+12: knob on top, fill from the middle up", 12.0, 0.0, 0.0, 61.0},
        {"-12: knob at the bottom", -12.0, 122.0, 61.0, 61.0},
        {"+6", 6.0, 30.5, 30.5, 30.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fill runs between the value and the zero line, whichever is higher on screen. At +6
        // the knob is at 122 * (12 - 6) / 24 = 30.5, and the fill covers 30.5 to 61. At -12 the
        // fill starts at 61 instead, so its height stays positive.
        const EQTrackGeometry geometry(c.value, eqBandRange, 122.0);
        EXPECT_DOUBLE_EQ(geometry.zeroY, 61.0);
        EXPECT_DOUBLE_EQ(geometry.valueY, c.valueY);
        EXPECT_DOUBLE_EQ(geometry.fillTop(), c.fillTop);
        EXPECT_DOUBLE_EQ(geometry.fillHeight(), c.fillHeight);
    }
}

TEST(EQSliderMapping, PreampGeometry) {
    struct Case {
        std::string name;
        double value;
        double valueX;
        double fillLeft;
        double fillWidth;
    };
    const std::vector<Case> cases{
        {"-12: knob at the left, fill to the zero mark", -12.0, 0.0, 0.0, 200.0},
        {"+6: knob at the right", 6.0, 300.0, 200.0, 100.0},
        {"0: a fill of no width", 0.0, 200.0, 200.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same rule sideways: below zero the fill starts at the knob, above zero it starts at
        // the zero mark, 200.
        const EQPreampGeometry geometry(c.value, eqPreampRange, 300.0);
        EXPECT_DOUBLE_EQ(geometry.zeroX, 200.0);
        EXPECT_DOUBLE_EQ(geometry.valueX, c.valueX);
        EXPECT_DOUBLE_EQ(geometry.fillLeft(), c.fillLeft);
        EXPECT_DOUBLE_EQ(geometry.fillWidth(), c.fillWidth);
    }
}

TEST(EQSliderMapping, EmptyRangeDrawsAtTheLowerBound) {
    // Both bounds are 5, so the span is zero and no fraction can be computed from it. The value 3
    // is drawn at the bottom, y = 100, and a drag anywhere returns 5.
    const EQTrackGeometry track(3.0, {5.0, 5.0}, 100.0);
    EXPECT_DOUBLE_EQ(track.valueY, 100.0);
    EXPECT_EQ(eqBandGainForDrag(20.0, 100.0, {5.0, 5.0}), 5.0);
}

TEST(EQSliderMapping, AccessibilityAdjustmentsStopAtTheFixedCaps) {
    struct Case {
        double gain;
        double up;
        double down;
    };
    // A step adds or takes 0.5 without snapping to the half-decibel grid: 11.75 goes down to
    // 11.25. Upwards it would reach 12.25 and is cut to 12.
    const std::vector<Case> cases{
        {0.0, 0.5, -0.5},
        {12.0, 12.0, 11.5},
        {-12.0, -11.5, -12.0},
        {11.75, 12.0, 11.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        EXPECT_EQ(eqBandIncremented(c.gain), c.up);
        EXPECT_EQ(eqBandDecremented(c.gain), c.down);
    }
}

TEST(EQSliderMapping, PreampAdjustmentsStayInItsRange) {
    struct Case {
        double preamp;
        double up;
        double down;
    };
    // The upper cap is 6 here, not the 12 of the bands, so a preamp of 6 stays where it is.
    const std::vector<Case> cases{
        {0.0, 0.5, -0.5},
        {6.0, 6.0, 5.5},
        {-12.0, -11.5, -12.0},
        {-2.0, -1.5, -2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preamp);
        EXPECT_EQ(eqPreampIncremented(c.preamp), c.up);
        EXPECT_EQ(eqPreampDecremented(c.preamp), c.down);
    }
}

TEST(EQSliderMapping, SpokenNamesAndValues) {
    EXPECT_EQ(eqBandAccessibleLabel("MID", "1k"), "EQ band MID at 1k");
    EXPECT_EQ(eqBandAccessibleLabel("L-MID", "250"), "EQ band L-MID at 250");
    // The preamp value is spoken with six decimals and no plus sign, unlike the trimmed and signed
    // band text.
    EXPECT_EQ(eqPreampAccessibleValue(-2.0), "-2.000000 decibels");
    EXPECT_EQ(eqPreampAccessibleValue(0.0), "0.000000 decibels");
    EXPECT_EQ(eqPreampAccessibleValue(5.5), "5.500000 decibels");
}

}  // namespace
}  // namespace kelvane
