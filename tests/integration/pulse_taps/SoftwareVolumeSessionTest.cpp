// The native software volume session, unchanged, on the PulseAudio layer:
// what the app runs when a monitor has no volume of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "TapTestSupport.h"
#include "native/KVAudioHardware.h"
#include "native/KVSoftwareVolumeSessionLifecycle.h"
#include "platform/linux/PulseAudioHardware.h"

namespace kelvane::testing {
namespace {

TEST(SoftwareVolumeSessionOnPulse, ScalesWhatIsPlayedToTheDeviceAndGivesItBack) {
    PrivatePulseServer server;
    platform::PulseAudioHardware hardware;
    hardware.setPipeWireGraphAllowed(false);  // it counts the bridge's stream
    KVInstallAudioHardware(&hardware);
    StreamWatcher watcher;
    const std::uint32_t hdmi = server.sinkIndex(PrivatePulseServer::kHdmiMonitor);

    KVSoftwareVolumeSession* session = nullptr;
    char message[256] = {};
    ASSERT_TRUE(
        KVSoftwareVolumeSessionCreate(PrivatePulseServer::kHdmiMonitor, 0.5f, &session, message, sizeof message))
        << message;
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(sinkNamesStartingWith(server, "kelvane_tap_").size(), 1u);
    const std::uint32_t tapSink = server.sinkIndex(sinkNamesStartingWith(server, "kelvane_tap_").at(0));

    const Tone tone{.frequencyHz = 1000.0, .seconds = 1.0, .amplitude = 0.5};
    // The meters hold the last callback's peaks; a callback may carry only a
    // short piece of a fragment, so the loudest of several reads is taken.
    float levelL = 0.0f;
    float levelR = 0.0f;
    const auto recorded = server.recordMonitor(PrivatePulseServer::kHdmiMonitor, [&] {
        auto player = server.startTone(PrivatePulseServer::kHdmiMonitor, tone);
        // Read once the tap has the stream, not after a guess at how long the move takes.
        EXPECT_TRUE(eventually([&] { return watcher.countOn(tapSink) == 1; }));
        std::this_thread::sleep_for(50ms);
        for (int read = 0; read < 20; ++read) {
            KVSoftwareLevels levels{};
            KVSoftwareVolumeSessionReadLevels(session, &levels);
            levelL = std::max(levelL, levels.levelL);
            levelR = std::max(levelR, levels.levelR);
            std::this_thread::sleep_for(15ms);
        }
        player->wait(5s);
    });
    const double expected = tone.amplitude / std::sqrt(2.0) * 0.5;
    EXPECT_NEAR(middleRms(recorded), expected, expected * 0.03);
    EXPECT_NEAR(levelL, tone.amplitude * 0.5, 0.02);
    EXPECT_NEAR(levelR, tone.amplitude * 0.5, 0.02);

    auto player = server.startTone(PrivatePulseServer::kHdmiMonitor, {.seconds = 30.0, .amplitude = 0.1});
    // Ours only on the device, the player on the tap (PipeWire shows a new
    // stream between sinks, then on the device, before the move lands).
    ASSERT_TRUE(eventually([&] { return watcher.countOn(hdmi) == 1 && watcher.countOn(tapSink) == 1; }));
    KVSoftwareVolumeSessionDestroy(session);
    EXPECT_TRUE(sinkNamesStartingWith(server, "kelvane_tap_").empty());
    ASSERT_EQ(watcher.on(hdmi).size(), 1u);
    EXPECT_NE(watcher.on(hdmi).front().processID, static_cast<std::uint32_t>(getpid()));
    KVInstallAudioHardware(nullptr);
}

}  // namespace
}  // namespace kelvane::testing
