/*
 * Checks that volumeLevelWindowGeometry centres a window near the bottom of the available area, in
 * desktop coordinates that may start off zero or be negative.
 */
#include "app/VolumeLevelPlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

TEST(VolumeLevelPlacement, BottomCentreOfTheAvailableArea) {
    struct Case {
        std::string name;
        QRect available;
        QSize size;
        QRect expected;
    };
    // On 1280 by 800, x is (1280 - 240) / 2 = 520 and y is 800 - 52 - 72 = 676. On the tiny screen
    // both would be negative and become 0.
    const std::vector<Case> cases{
        {"one screen", {0, 0, 1280, 800}, {240, 52}, {520, 676, 240, 52}},
        {"bottom panel left out", {0, 0, 1920, 1040}, {240, 52}, {840, 916, 240, 52}},
        {"second screen to the right", {1280, 0, 1920, 1080}, {240, 52}, {2120, 956, 240, 52}},
        {"screen above another", {0, -900, 1600, 900}, {240, 52}, {680, -124, 240, 52}},
        {"tiny screen keeps it inside", {0, 0, 200, 100}, {240, 52}, {0, 0, 240, 52}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(volumeLevelWindowGeometry(c.available, c.size), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kelvane
