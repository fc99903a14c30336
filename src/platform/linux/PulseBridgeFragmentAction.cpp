#include "platform/linux/PulseBridgeFragmentAction.h"

namespace kelvane::platform {

PulseBridgeFragmentAction pulseBridgeFragmentAction(bool corked, bool sound, bool tapAsleep,
                                                    std::uint64_t silentMicroseconds,
                                                    std::uint64_t idleAfterMicroseconds) {
    if (sound) return corked ? PulseBridgeFragmentAction::wakeAndPlay : PulseBridgeFragmentAction::play;
    if (silentMicroseconds >= idleAfterMicroseconds) {
        return corked ? PulseBridgeFragmentAction::drop : PulseBridgeFragmentAction::corkAndDrop;
    }
    if (!corked) return PulseBridgeFragmentAction::play;
    // Silence wakes a corked playback only while the tap is awake (it was
    // corked for the tap's sleep, which ended): the tap's last silent
    // fragments may come after the notice that it slept, and would hold the
    // device for good.
    return tapAsleep ? PulseBridgeFragmentAction::drop : PulseBridgeFragmentAction::wakeAndPlay;
}

}  // namespace kelvane::platform
