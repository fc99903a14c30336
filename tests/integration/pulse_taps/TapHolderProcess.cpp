// The test binary doubles as a helper process that holds a tap until it is
// killed: run with KELVANE_TEST_HOLD_TAP_ON=<device sink>, it makes a tap on
// that device before main and then waits for a signal. A crash of the app
// while software volume runs looks like this to the server. With
// KELVANE_TEST_HOLD_TAP_GUARDED set the tap is guarded, as the app's are;
// without it, it is not (no guard program beside the test binary). With
// KELVANE_TEST_HOLD_TAP_REPORT=<file> it writes its guard's process ID there
// once the tap exists, so the test knows the guard by what it started. With
// KELVANE_TEST_HOLD_TAP_SHUTDOWN_ON_USR1 set, SIGUSR1 makes it shut the layer
// down as the program does when it quits, and exit. With
// KELVANE_TEST_HOLD_TAP_BRIDGED set it also bridges the tap back to the
// device, passing the sound through as the program's pipeline does at unity.

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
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
        const bool shutsDown = std::getenv("KELVANE_TEST_HOLD_TAP_SHUTDOWN_ON_USR1") != nullptr;
        sigset_t usr1;
        sigemptyset(&usr1);
        sigaddset(&usr1, SIGUSR1);
        // Blocked before the layer's threads exist, so they inherit it and sigwait below takes it.
        if (shutsDown) pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
        // Freed only on a shutdown; otherwise the process is killed.
        auto* hardware = new platform::PulseAudioHardware(platform::PulseAudioConnection::Timing{}, guard);
        platform::AudioObjectID tap = 0;
        if (hardware->createProcessTap(tapOn(device), &tap) != platform::kAudioNoError) _exit(3);
        if (std::getenv("KELVANE_TEST_HOLD_TAP_BRIDGED") != nullptr) {
            platform::AudioObjectID aggregate = 0;
            platform::AudioDeviceIOProcID procID = nullptr;
            if (hardware->createAggregateDevice(aggregateFor(device, tapUID(*hardware, tap)), &aggregate) !=
                    platform::kAudioNoError ||
                hardware->createIOProcID(aggregate, passThrough, nullptr, &procID) != platform::kAudioNoError ||
                hardware->startDevice(aggregate, procID) != platform::kAudioNoError) {
                _exit(4);
            }
        }
        if (const char* report = std::getenv("KELVANE_TEST_HOLD_TAP_REPORT")) {
            // Written whole under another name, then renamed: the reader never sees half a number.
            const std::string partial = std::string(report) + ".partial";
            std::ofstream(partial) << hardware->taps().guardProcessID() << "\n";
            std::rename(partial.c_str(), report);
        }
        if (shutsDown) {
            int signal = 0;
            sigwait(&usr1, &signal);
            delete hardware;
            _exit(0);
        }
        for (;;) pause();
    }
};

const TapHolder holder;

}  // namespace
}  // namespace kelvane::testing
