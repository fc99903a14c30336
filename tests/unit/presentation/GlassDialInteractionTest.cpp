/*
 * Checks how dial input becomes volume commands and percentages: a percent turns into a set-level
 * command, the mute action into a toggle, and a step into a new percent. The functions are called
 * without a dial object, so no case depends on an earlier one. Inputs far outside 0 to 100 are
 * included, since the results must stay in range for every 64-bit start.
 */
#include "core/GlassDialInteraction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kelvane {
namespace {

constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();

TEST(GlassDialInteraction, CommandSetsTheClampedFraction) {
    struct Case {
        std::int64_t percent;
        double level;
    };
    const std::vector<Case> cases{
        {37, 0.37}, {0, 0.0},   {100, 1.0},      {1, 0.01},       {99, 0.99},
        {-5, 0.0},  {150, 1.0}, {int64Min, 0.0}, {int64Max, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(GlassDialInteraction::command(c.percent), VolumeCommand::setLevel(c.level));
    }
}

TEST(GlassDialInteraction, MuteCommandToggles) {
    EXPECT_EQ(GlassDialInteraction::muteCommand(), VolumeCommand::toggleMute());
}

TEST(GlassDialInteraction, SteppedPercentClampsAfterStepping) {
    using Dir = GlassDialStepDirection;
    struct Case {
        std::string name;
        std::int64_t from;
        Dir direction;
        bool large;
        std::int64_t result;
    };
    // A small step is 2 and a large one 10, and the clamp comes after the step. From 101 a small
    // step down gives 99; clamping first would give 98. In the same way, -4 with a large step up
    // gives 6, not 10. The 64-bit extremes must not wrap: the largest start stepped up still gives
    // 100.
    const std::vector<Case> cases{
        {"small up", 50, Dir::up, false, 52},
        {"small down", 50, Dir::down, false, 48},
        {"large up", 50, Dir::up, true, 60},
        {"large down", 50, Dir::down, true, 40},
        {"up stops at 100", 99, Dir::up, false, 100},
        {"large up stops at 100", 95, Dir::up, true, 100},
        {"down stops at 0", 5, Dir::down, true, 0},
        {"down from 0", 0, Dir::down, false, 0},
        {"up from 100", 100, Dir::up, true, 100},
        {"from above range, down", 150, Dir::down, false, 100},
        {"just above range, down", 101, Dir::down, false, 99},
        {"just above range, large down", 105, Dir::down, true, 95},
        {"from below range, up", -50, Dir::up, true, 0},
        {"just below range, up", -1, Dir::up, false, 1},
        {"just below range, large up", -4, Dir::up, true, 6},
        {"largest start, up", int64Max, Dir::up, true, 100},
        {"largest start, down", int64Max, Dir::down, true, 100},
        {"smallest start, down", int64Min, Dir::down, true, 0},
        {"smallest start, up", int64Min, Dir::up, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GlassDialInteraction::steppedPercent(c.from, c.direction, c.large), c.result);
    }
}

}  // namespace
}  // namespace kelvane
