// The software volume session on PipeWire's own graph: a filter node linked
// between the tap sink and the device, chosen because our PipeWire connection
// reaches the daemon behind the pulse server.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "integration/pulse_taps/TapTestSupport.h"
#include "native/KVAudioHardware.h"
#include "native/KVSoftwareVolumeSessionLifecycle.h"
#include "platform/linux/PulseAudioHardware.h"

namespace kelvane::testing {
namespace {

using Path = platform::PulseAudioHardware::SoftwarePath;

class PipeWireGraphSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.onPipeWire()) GTEST_SKIP() << "PipeWire's graph exists on PipeWire only";
        KVInstallAudioHardware(&hardware);
    }
    void TearDown() override {
        if (session != nullptr) KVSoftwareVolumeSessionDestroy(session);
        KVInstallAudioHardware(nullptr);
    }

    void startSession(float gain) {
        char message[256] = {};
        ASSERT_TRUE(KVSoftwareVolumeSessionCreate(PrivatePulseServer::kHdmiMonitor, gain, &session, message,
                                                  sizeof message))
            << message;
    }

    PrivatePulseServer server;
    platform::PulseAudioHardware hardware;
    StreamWatcher watcher;
    KVSoftwareVolumeSession* session = nullptr;
};

TEST_F(PipeWireGraphSession, ScalesWhatIsPlayedToTheDevice) {
    startSession(0.5f);
    ASSERT_EQ(hardware.softwarePath(), Path::pipeWireGraph);
    const std::uint32_t tapSink = server.sinkIndex(sinkNamesStartingWith(server, "kelvane_tap_").at(0));
    const Tone tone{.frequencyHz = 1000.0, .seconds = 1.0, .amplitude = 0.5};
    const auto recorded = server.recordMonitor(PrivatePulseServer::kHdmiMonitor, [&] {
        auto player = server.startTone(PrivatePulseServer::kHdmiMonitor, tone);
        EXPECT_TRUE(eventually([&] { return watcher.countOn(tapSink) == 1; }));
        player->wait(5s);
    });
    const double expected = tone.amplitude / std::sqrt(2.0) * 0.5;
    EXPECT_NEAR(middleRms(recorded), expected, expected * 0.03);
}

}  // namespace
}  // namespace kelvane::testing
