/*
 * Checks the two limiters for gain and decibels, with finite values inside and outside their
 * ranges and with values that are not finite.
 */
#include "native/KVClamp.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(KVClampGain, KeepsGainWithinUnitRange) {
    struct Case {
        float value;
        float expected;
    };
    // Infinity gives 0, not the upper limit 1: a gain that is not finite mutes.
    for (const Case& c : {Case{0.5f, 0.5f}, Case{0.0f, 0.0f}, Case{1.0f, 1.0f}, Case{1.5f, 1.0f}, Case{-0.2f, 0.0f},
                          Case{nan, 0.0f}, Case{inf, 0.0f}, Case{-inf, 0.0f}}) {
        EXPECT_EQ(KVClampGain(c.value), c.expected) << c.value;
    }
}

TEST(KVClampDB, KeepsDecibelsBetweenMinusTwelveAndTheMaximum) {
    struct Case {
        float value;
        float maximum;
        float expected;
    };
    // The lower limit is fixed at -12 and the upper one is passed in. Values that are not finite
    // become 0, so even negative infinity does not end at -12.
    const Case cases[] = {
        {3.0f, 6.0f, 3.0f},     {10.0f, 6.0f, 6.0f}, {20.0f, 12.0f, 12.0f}, {-30.0f, 12.0f, -12.0f},
        {-12.0f, 6.0f, -12.0f}, {nan, 6.0f, 0.0f},   {inf, 12.0f, 0.0f},    {-inf, 12.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(KVClampDB(c.value, c.maximum), c.expected) << c.value;
}

}  // namespace
