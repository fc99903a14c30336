/*
 * Checks, case by case, what the bridge does with a fragment given the state of the device and the
 * tap. Sound plays whatever the tap's state, waking a corked device first. Silence is judged by
 * its length and, once the device is corked, by whether the tap sleeps.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/linux/PulseBridgeFragmentAction.h"

namespace kelvane::platform {
namespace {

using Action = PulseBridgeFragmentAction;

struct FragmentCase {
    const char* label;
    bool corked;
    bool sound;
    bool tapAsleep;
    // With the device corked and the tap awake, this alone decides a silent fragment: 15 s is
    // dropped, 20 ms wakes the device.
    std::uint64_t silentMicroseconds;
    Action expected;
};

TEST(PulseBridgeFragmentAction, SilenceLetsTheDeviceGoAndOnlySoundWakesIt) {
    // The span includes its end: 4,999,999 us of silence still plays, 5,000,000 lets the device
    // go.
    constexpr std::uint64_t idle = 5'000'000;
    const FragmentCase cases[] = {
        {"sound while playing", false, true, false, 0, Action::play},
        {"a short silence plays on", false, false, false, idle - 1, Action::play},
        {"silent for the idle span: let go", false, false, false, idle, Action::corkAndDrop},
        {"still silent while let go", true, false, false, 3 * idle, Action::drop},
        {"sound wakes the device", true, true, false, 0, Action::wakeAndPlay},
        {"sound wakes it while the tap is said to sleep", true, true, true, 0, Action::wakeAndPlay},
        // The tap slept by the server's rule soon after its last sound; its
        // last silent fragments may come after that notice.
        {"silence after the tap slept does not wake it", true, false, true, 20'000, Action::drop},
        {"the tap awake again: its silence plays", true, false, false, 20'000, Action::wakeAndPlay},
    };
    for (const FragmentCase& c : cases) {
        EXPECT_EQ(pulseBridgeFragmentAction(c.corked, c.sound, c.tapAsleep, c.silentMicroseconds, idle), c.expected)
            << c.label;
    }
}

}  // namespace
}  // namespace kelvane::platform
