// The test binary doubles as a helper process that runs a software volume
// session until it is killed: run with KELVANE_TEST_HOLD_SESSION_ON=<device
// sink>, it starts a guarded session at gain 0.5 on that device before main,
// writes which path it took ("graph" or "bridge") to the file named by
// KELVANE_TEST_HOLD_SESSION_REPORT once the session runs, and waits for a
// signal. A crash of the app while software volume runs looks like this to
// the server.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "native/KVAudioHardware.h"
#include "native/KVSoftwareVolumeSessionLifecycle.h"
#include "platform/linux/PulseAudioHardware.h"

namespace kelvane::testing {
namespace {

struct SessionHolder {
    SessionHolder() {
        const char* device = std::getenv("KELVANE_TEST_HOLD_SESSION_ON");
        const char* report = std::getenv("KELVANE_TEST_HOLD_SESSION_REPORT");
        if (device == nullptr || report == nullptr) return;
        // Never freed: the process is killed.
        auto* hardware =
            new platform::PulseAudioHardware(platform::PulseAudioConnection::Timing{}, KELVANE_TAP_GUARD_PROGRAM);
        KVInstallAudioHardware(hardware);
        KVSoftwareVolumeSession* session = nullptr;
        char message[256] = {};
        if (!KVSoftwareVolumeSessionCreate(device, 0.5f, &session, message, sizeof message)) {
            std::fprintf(stderr, "session holder: %s\n", message);
            _exit(3);
        }
        const bool graph = hardware->softwarePath() == platform::PulseAudioHardware::SoftwarePath::pipeWireGraph;
        // Written whole under another name, then renamed: the reader never sees half of it.
        const std::string partial = std::string(report) + ".partial";
        std::ofstream(partial) << (graph ? "graph" : "bridge") << "\n";
        std::rename(partial.c_str(), report);
        for (;;) pause();
    }
};

const SessionHolder holder;

}  // namespace
}  // namespace kelvane::testing
