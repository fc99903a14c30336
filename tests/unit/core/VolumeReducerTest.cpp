/*
 * Checks the reducer that turns a current volume, a command and a remembered audible level into
 * the next volume and the next remembered level. It keeps no volume itself: the caller has to feed
 * the returned level into the following call, which is what makes unmuting return to the earlier
 * loudness. A table covers each command with its edge cases, and two shorter tests cover the step
 * size and a full mute and unmute round trip.
 */
#include "core/VolumeReducer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kelvane {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The remembered value is the input memory, and expectedRemembered is what the caller must keep
// for the next command.
struct ReduceCase {
    std::string name;
    double step;
    VolumeSnapshot current;
    VolumeCommand command;
    double remembered;
    VolumeSnapshot next;
    double expectedRemembered;
};

TEST(VolumeReducer, CommandTable) {
    // One sixteenth has an exact binary form, so results such as 0.5 + 0.0625 = 0.5625 can be
    // compared with plain equality.
    const double s = 0.0625;
    // Reaching level zero also mutes and leaves the memory alone, whereas an audible result
    // replaces it. Memory below one step is raised to a step, so unmuting is not silent: 0.01
    // becomes 0.0625. Stepping while muted starts from the memory instead of the current level, so
    // {0.3, muted} with memory 0.5 steps up to 0.5625. With silent memory the raise comes first,
    // and one step up gives 0.0625 + 0.0625 = 0.125.
    const std::vector<ReduceCase> cases{
        // setLevel
        {"setLevel mid", s, {0.2, false}, VolumeCommand::setLevel(0.75), 0.3, {0.75, false}, 0.75},
        {"setLevel unmutes", s, {0.2, true}, VolumeCommand::setLevel(0.4), 0.3, {0.4, false}, 0.4},
        {"setLevel above one", s, {0.2, false}, VolumeCommand::setLevel(1.5), 0.3, {1.0, false}, 1.0},
        {"setLevel zero mutes, keeps remembered", s, {0.6, false}, VolumeCommand::setLevel(0.0), 0.3, {0.0, true}, 0.3},
        {"setLevel negative", s, {0.6, false}, VolumeCommand::setLevel(-1.0), 0.3, {0.0, true}, 0.3},
        {"setLevel NaN", s, {0.6, false}, VolumeCommand::setLevel(nan), 0.3, {0.0, true}, 0.3},
        {"setLevel infinity", s, {0.6, false}, VolumeCommand::setLevel(inf), 0.3, {0.0, true}, 0.3},
        {"setLevel zero with silent memory", s, {0.6, false}, VolumeCommand::setLevel(0.0), 0.0, {0.0, true}, s},
        // setMuted
        {"mute keeps level", s, {0.7, false}, VolumeCommand::setMuted(true), 0.2, {0.7, true}, 0.7},
        {"mute at zero keeps remembered", s, {0.0, false}, VolumeCommand::setMuted(true), 0.4, {0.0, true}, 0.4},
        {"mute at zero, memory below a step", s, {0.0, false}, VolumeCommand::setMuted(true), 0.01, {0.0, true}, s},
        {"unmute returns to remembered", s, {0.9, false}, VolumeCommand::setMuted(false), 0.3, {0.3, false}, 0.3},
        {"unmute from muted", s, {0.2, true}, VolumeCommand::setMuted(false), 0.8, {0.8, false}, 0.8},
        {"unmute with NaN memory", s, {0.2, true}, VolumeCommand::setMuted(false), nan, {s, false}, s},
        {"unmute with memory above one", s, {0.2, true}, VolumeCommand::setMuted(false), 3.0, {1.0, false}, 1.0},
        // toggleMute
        {"toggle mutes", s, {0.7, false}, VolumeCommand::toggleMute(), 0.2, {0.7, true}, 0.7},
        {"toggle unmutes to remembered", s, {0.7, true}, VolumeCommand::toggleMute(), 0.7, {0.7, false}, 0.7},
        {"toggle unmutes after zero", s, {0.0, true}, VolumeCommand::toggleMute(), 0.0, {s, false}, s},
        // stepUp
        {"step up", s, {0.5, false}, VolumeCommand::stepUp(), 0.1, {0.5625, false}, 0.5625},
        {"step up stops at full", s, {0.98, false}, VolumeCommand::stepUp(), 0.1, {1.0, false}, 1.0},
        {"step up while muted starts from memory",
         s,
         {0.3, true},
         VolumeCommand::stepUp(),
         0.5,
         {0.5625, false},
         0.5625},
        {"step up from silent memory", s, {0.0, true}, VolumeCommand::stepUp(), 0.0, {0.125, false}, 0.125},
        // stepDown
        {"step down", s, {0.5, false}, VolumeCommand::stepDown(), 0.1, {0.4375, false}, 0.4375},
        {"step down to zero mutes", s, {0.0625, false}, VolumeCommand::stepDown(), 0.0, {0.0, true}, s},
        {"step down to zero keeps memory", s, {0.05, false}, VolumeCommand::stepDown(), 0.6, {0.0, true}, 0.6},
        {"step down while muted starts from memory",
         s,
         {0.3, true},
         VolumeCommand::stepDown(),
         0.5,
         {0.4375, false},
         0.4375},
        // step size
        {"step of two steps by one", 2.0, {0.0, false}, VolumeCommand::stepUp(), 0.0, {1.0, false}, 1.0},
        {"negative step steps by zero", -0.5, {0.5, false}, VolumeCommand::stepUp(), 0.1, {0.5, false}, 0.5},
        {"NaN step steps by zero", nan, {0.5, false}, VolumeCommand::stepDown(), 0.1, {0.5, false}, 0.5},
        {"zero step at zero still mutes", 0.0, {0.0, false}, VolumeCommand::stepDown(), 0.0, {0.0, true}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The step differs between rows, so each one needs its own reducer.
        const VolumeReducer reducer(c.step);
        const auto result = reducer.reduce(c.current, c.command, c.remembered);
        EXPECT_EQ(result.next, c.next);
        // Checked apart from the next volume because the two can part ways: a step down from 0.05
        // ends at 0.0 muted but still remembers 0.6.
        EXPECT_EQ(result.lastAudibleLevel, c.expectedRemembered);
    }
}

// The step is held to 0..1, and a non-finite one becomes 0, which makes a bad setting step by
// nothing instead of jumping to full volume.
TEST(VolumeReducer, StepSizeIsClampedAtConstruction) {
    EXPECT_EQ(VolumeReducer(0.0625).stepSize(), 0.0625);
    EXPECT_EQ(VolumeReducer(2.0).stepSize(), 1.0);
    EXPECT_EQ(VolumeReducer(-1.0).stepSize(), 0.0);
    EXPECT_EQ(VolumeReducer(nan).stepSize(), 0.0);
    EXPECT_EQ(VolumeReducer(inf).stepSize(), 0.0);
}

TEST(VolumeReducer, ToggleTwiceRestoresTheLevel) {
    const VolumeReducer reducer(0.0625);
    const auto muted = reducer.reduce({0.7, false}, VolumeCommand::toggleMute(), 0.2);
    // Uses the memory returned by the first call. The original 0.2 would bring the volume back at
    // 0.2 instead of 0.7.
    const auto unmuted = reducer.reduce(muted.next, VolumeCommand::toggleMute(), muted.lastAudibleLevel);
    EXPECT_EQ(unmuted.next, VolumeSnapshot(0.7, false));
}

}  // namespace
}  // namespace kelvane
