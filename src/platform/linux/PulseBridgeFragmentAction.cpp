#include "platform/linux/PulseBridgeFragmentAction.h"

namespace kelvane::platform {

PulseBridgeFragmentAction pulseBridgeFragmentAction(bool corked, bool sound, std::uint64_t silentMicroseconds,
                                                    std::uint64_t idleAfterMicroseconds) {
    if (sound) return corked ? PulseBridgeFragmentAction::wakeAndPlay : PulseBridgeFragmentAction::play;
    if (silentMicroseconds >= idleAfterMicroseconds) {
        return corked ? PulseBridgeFragmentAction::drop : PulseBridgeFragmentAction::corkAndDrop;
    }
    // Silence never wakes a corked playback: the tap's last silent fragments
    // may come after the notice that it slept, and would hold the device for good.
    return corked ? PulseBridgeFragmentAction::drop : PulseBridgeFragmentAction::play;
}

}  // namespace kelvane::platform
