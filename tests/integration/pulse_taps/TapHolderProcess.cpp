// The test binary doubles as a helper process that holds a tap until it is
// killed: run with KELVANE_TEST_HOLD_TAP_ON=<device sink>, it makes a tap on
// that device before main and then waits for a signal. A crash of the app
// while software volume runs looks like this to the server. With
// KELVANE_TEST_HOLD_TAP_GUARDED set the tap is guarded, as the app's are;
// without it, it is not (no guard program beside the test binary).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "TapTestSupport.h"
#include "platform/linux/PulseAudioHardware.h"

namespace kelvane::testing {
namespace {

struct TapHolder {
    TapHolder() {
        const char* device = std::getenv("KELVANE_TEST_HOLD_TAP_ON");
        if (device == nullptr) return;
        const std::string guard = std::getenv("KELVANE_TEST_HOLD_TAP_GUARDED") ? KELVANE_TAP_GUARD_PROGRAM : "";
        // Never freed: the process is killed.
        auto* hardware = new platform::PulseAudioHardware(platform::PulseAudioConnection::Timing{}, guard);
        platform::AudioObjectID tap = 0;
        if (hardware->createProcessTap(tapOn(device), &tap) != platform::kAudioNoError) _exit(3);
        for (;;) pause();
    }
};

const TapHolder holder;

}  // namespace
}  // namespace kelvane::testing
