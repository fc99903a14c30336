/*
 * Checks how a level and a peak turn into a row of coloured meter segments, and what a screen
 * reader says about the meter. The helper asks the model for the state of each index and writes
 * one letter per segment, so an expected row can be read as a picture. The other tests check the
 * colour behind each state and the spoken peak.
 */
#include "app/EQMeterSegments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using S = EQMeterSegment;

// One letter per segment: . unlit, g green, a amber, r red, P peak marker.
std::string row(double level, double peak, std::int64_t count) {
    const EQMeterSegments segments(level, peak, count);
    std::string out;
    for (std::int64_t i = 0; i < count; ++i) {
        // There is no default branch, so a state without a letter would leave the string shorter
        // than count and fail the comparison.
        switch (segments.segment(i)) {
        case S::unlit:
            out += '.';
            break;
        case S::green:
            out += 'g';
            break;
        case S::amber:
            out += 'a';
            break;
        case S::red:
            out += 'r';
            break;
        case S::peak:
            out += 'P';
            break;
        }
    }
    return out;
}

TEST(EQMeterSegments, RowsOfTwentyFourSegments) {
    struct Case {
        std::string name;
        double level;
        double peak;
        std::string drawn;
    };
    // With 24 segments, 0.5 * 24 = 12 are lit, and a peak of 0.75 * 24 = 18 puts the marker on the
    // 18th, index 17. A peak of 0.2 gives 4.8, rounded to 5, so the marker replaces the green at
    // index 4.
    const std::vector<Case> cases{
        {"the L row of the example", 0.5, 0.75, "gggggggggggg.....P......"},
        {"the R row: the marker wins inside the lit part", 0.5, 0.2, "ggggPggggggg............"},
        {"no peak at exactly 0", 0.5, 0.0, "gggggggggggg............"},
        {"full scale lights every colour, the last is the marker", 1.0, 1.0, "gggggggggggggggggaaaarrP"},
        {"full scale without a peak", 1.0, 0.0, "gggggggggggggggggaaaarrr"},
        {"silence", 0.0, 0.0, "........................"},
        // 0.02 * 24 = 0.48 rounds to 0: a peak this small has no segment.
        {"a peak below half a segment shows nothing", 0.0, 0.02, "........................"},
        // 0.0625 * 24 = 1.5: halves round away from zero.
        {"half a segment rounds up", 0.0625, 0.0625, "gP......................"},
        {"the amber boundary", 17.0 / 24.0, 0.0, "ggggggggggggggggg......."},
        {"the red boundary", 21.0 / 24.0, 0.0, "gggggggggggggggggaaaa..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(row(c.level, c.peak, 24), c.drawn);
    }
}

TEST(EQMeterSegments, ColourBandsStayAtFixedIndicesForOtherCounts) {
    // Amber starts at index 17 and red at 21 whatever the count, so ten segments at full scale are
    // all green.
    EXPECT_EQ(row(1.0, 0.0, 10), "gggggggggg");
    EXPECT_EQ(row(1.0, 0.0, 30), "gggggggggggggggggaaaarrrrrrrrr");
    EXPECT_EQ(row(1.0, 1.0, 0), "");
}

TEST(EQMeterSegments, ValuesOutsideFullScaleStayOnTheRow) {
    EXPECT_EQ(row(2.0, 5.0, 24), "gggggggggggggggggaaaarrP");
    EXPECT_EQ(row(-1.0, -1.0, 24), "........................");
    // An infinite peak is not pinned to the last segment as 5.0 is above: it draws no marker, and
    // a NaN level lights nothing.
    EXPECT_EQ(row(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 4), "....");
}

TEST(EQMeterSegments, Colours) {
    struct Case {
        S segment;
        float r, g, b, a;
    };
    const std::vector<Case> cases{
        {S::green, 0.42f, 0.78f, 0.62f, 1.0f}, {S::amber, 1.0f, 0.69f, 0.24f, 1.0f},
        {S::red, 1.0f, 0.32f, 0.32f, 1.0f},    {S::peak, 0.0f, 0.0f, 0.0f, 0.55f},
        {S::unlit, 0.0f, 0.0f, 0.0f, 0.06f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.segment));
        const QColor colour = EQMeterSegments::color(c.segment);
        // QColor stores its components as integers, so a float does not come back exactly and
        // needs a tolerance.
        EXPECT_NEAR(colour.redF(), c.r, 1e-3);
        EXPECT_NEAR(colour.greenF(), c.g, 1e-3);
        EXPECT_NEAR(colour.blueF(), c.b, 1e-3);
        EXPECT_NEAR(colour.alphaF(), c.a, 1e-3);
    }
}

TEST(EQMeterSegments, AccessibleValueReadsTheHigherPeak) {
    struct Case {
        SoundLevelSnapshot levels;
        std::string spoken;
    };
    // The third and fourth arguments are the peaks; the first two have no effect on the text. The
    // percentage is cut, not rounded: 0.999 reads as 99.
    const std::vector<Case> cases{
        {SoundLevelSnapshot(0.5, 0.5, 0.75, 0.2, false), "75 percent, no clipping"},
        {SoundLevelSnapshot(0.9, 0.1, 0.2, 0.999, true), "99 percent, clipping"},
        {SoundLevelSnapshot(1.0, 1.0, 0.0, 0.0, false), "0 percent, no clipping"},
        {SoundLevelSnapshot(0.0, 0.0, 1.0, 1.0, true), "100 percent, clipping"},
        {SoundLevelSnapshot(0.0, 0.0, 0.009, 0.0, false), "0 percent, no clipping"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoken);
        EXPECT_EQ(eqMeterAccessibleValue(c.levels), c.spoken);
    }
}

}  // namespace
}  // namespace kelvane
