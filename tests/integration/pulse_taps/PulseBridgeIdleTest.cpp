#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "TapTestSupport.h"
#include "platform/linux/PulseAudioHardware.h"

namespace kelvane::testing {
namespace {

using platform::kAudioNoError;
using platform::PulseAudioHardware;

// With nothing played into the tap the bridge lets go of the device, which then
// sleeps by the server's own rule; the next sound wakes both and is heard in full.
// A sink of the test's own: the standard ones are kept awake by their readers.
TEST(PulseBridgeIdle, TheDeviceSleepsWhileNothingPlaysAndTheNextToneIsHeard) {
    PrivatePulseServer server{PrivatePulseServer::IdleSuspend{}};
    const std::string monitor = "kelvane_test_sleepy_monitor";
    server.loadModule("module-null-sink",
                      "sink_name=" + monitor +
                          " rate=48000 channels=2 sink_properties='device.description=\"Test Sleepy Monitor\" "
                          "device.bus=\"pci\" session.suspend-timeout-seconds=\"1\"'");
    PulseAudioHardware hardware;
    hardware.setPipeWireGraphAllowed(false);  // the bridge is what is tested here
    SoftwarePath path(hardware, monitor, &passThrough);
    ASSERT_EQ(path.start(), kAudioNoError);

    // The tap suspended by the server (PulseAudio) or five seconds of silence
    // (PipeWire, which leaves the tap awake), then the server's own delay for the
    // device: a bound only a bridge that keeps the device can exceed.
    EXPECT_TRUE(eventually([&] { return sinkState(server, monitor) == "SUSPENDED"; }, 30s))
        << server.pactl({"list", "short", "sinks"});
    EXPECT_TRUE(hardware.bridgeStatistics(path.aggregate)->idle);
    // Asleep, the bridge does no work at all.
    const unsigned asleep = ioCallbacks().load();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(ioCallbacks().load(), asleep);

    const Tone tone{.frequencyHz = 1000.0, .seconds = 0.8, .amplitude = 0.5};
    const auto recorded = server.recordMonitor(monitor, [&] { server.playTone(path.uid, tone); });
    const double expected = tone.amplitude / std::sqrt(2.0);
    EXPECT_NEAR(loudestWindowRms(recorded, kLevelWindow), expected, expected * 0.03);
    EXPECT_FALSE(hardware.bridgeStatistics(path.aggregate)->idle);
    EXPECT_GT(ioCallbacks().load(), asleep);
}

}  // namespace
}  // namespace kelvane::testing
