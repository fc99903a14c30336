#pragma once

#include <cstdint>

namespace kelvane::platform {

// What the bridge does with one recorded fragment, so that the device may
// sleep while the tap carries nothing and wakes with the first sound.
enum class PulseBridgeFragmentAction {
    play,         // processed and played
    wakeAndPlay,  // the corked playback is uncorked, then the fragment played
    corkAndDrop,  // silent for the idle span: the device is let go
    drop,         // the playback stays corked; the fragment is silence
};

// `corked`: the playback is corked now; `sound`: the fragment is not all zero;
// `tapAsleep`: the server's last notice said the tap was suspended;
// `silentMicroseconds`: since the last fragment that carried sound (0 when
// this one does).
PulseBridgeFragmentAction pulseBridgeFragmentAction(bool corked, bool sound, bool tapAsleep,
                                                    std::uint64_t silentMicroseconds,
                                                    std::uint64_t idleAfterMicroseconds);

}  // namespace kelvane::platform
