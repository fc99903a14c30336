/*
 * Checks the text made from a decibel gain by two formatters: one for the detail view, one for a
 * band in short or spoken form. A table runs the same gain through all three outputs, so a
 * difference in snapping or sign between them shows up on one row.
 */
#include "app/EQDecibelText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

TEST(EQDecibelText, BothFormattersSnapAndSignAlike) {
    struct Case {
        double x;
        std::string detail;
        std::string band;
        std::string spoken;
    };
    const std::vector<Case> cases{
        {2.0, "+2 dB", "+2", "+2 decibels"},
        {3.0, "+3 dB", "+3", "+3 decibels"},
        {-1.5, "-1.5 dB", "-1.5", "-1.5 decibels"},
        {-0.5, "-0.5 dB", "-0.5", "-0.5 decibels"},
        {0.0, "0 dB", "0", "0 decibels"},
        {0.24, "0 dB", "0", "0 decibels"},
        // Snaps towards zero, and prints no "-0".
        {-0.24, "0 dB", "0", "0 decibels"},
        // Halves of the doubled value round away from zero.
        {0.25, "+0.5 dB", "+0.5", "+0.5 decibels"},
        {-0.25, "-0.5 dB", "-0.5", "-0.5 decibels"},
        {0.75, "+1 dB", "+1", "+1 decibels"},
        {11.76, "+12 dB", "+12", "+12 decibels"},
        {-12.0, "-12 dB", "-12", "-12 decibels"},
        // Not clamped to any slider range.
        {18.0, "+18 dB", "+18", "+18 decibels"},
        {-2.0, "-2 dB", "-2", "-2 decibels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(eqDetailDBString(c.x), c.detail);
        EXPECT_EQ(eqBandDBString(c.x, false), c.band);
        EXPECT_EQ(eqBandDBString(c.x, true), c.spoken);
    }
}

TEST(EQDecibelText, HugeWholeValuesPrintWithoutOverflow) {
    // 1e19 is above the largest signed 64-bit integer, about 9.22e18, so these digits cannot come
    // from a cast to that type.
    EXPECT_EQ(eqBandDBString(1e19, false), "+10000000000000000000");
    EXPECT_EQ(eqBandDBString(-1e19, false), "-10000000000000000000");
}

}  // namespace
}  // namespace kelvane
