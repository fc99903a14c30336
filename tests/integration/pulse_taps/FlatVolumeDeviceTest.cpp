#include <gtest/gtest.h>
#include <pulse/volume.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "TapTestSupport.h"
#include "platform/linux/PulseAudioHardware.h"

namespace kelvane::testing {
namespace {

constexpr const char* hdmi = PrivatePulseServer::kHdmiMonitor;

double decibels(double ratio) { return 20.0 * std::log10(ratio); }
double sliderOf(const PrivatePulseServer& server, const std::string& sink) {
    std::uint32_t loudest = 0;
    for (const std::uint32_t volume : server.sinkVolumes(sink)) loudest = std::max(loudest, volume);
    return static_cast<double>(loudest) / PA_VOLUME_NORM;
}
double heardRms(const PrivatePulseServer& server) {
    const auto samples = server.recordMonitor(
        hdmi, [] { std::this_thread::sleep_for(600ms); }, 0ms);
    return loudestWindowRms(samples, kLevelWindow);
}

// With flat volumes a sink's volume is its loudest stream's: a bridge stream
// set above the device's volume to undo the level would raise the device,
// and every stream that names the device would start up there. So the device
// keeps its volume and the bridge's stream plays at it: what the tap carries
// is lowered twice, quieter but never louder, the device is never raised, and
// once the path ends the loudness is where it was.
TEST(FlatVolumeDevice, TheSoftwarePathIsNeverLouderAndEndsWhereItStarted) {
    if (PrivatePulseServer::selectedKind() == SoundServerKind::pipeWire) {
        GTEST_SKIP() << "PipeWire's pulse server has no flat volumes";
    }
    PrivatePulseServer server(PrivatePulseServer::FlatVolumes{});
    server.setSinkVolume(hdmi, "40%");
    const Tone tone{.frequencyHz = 440.0, .seconds = 60.0, .amplitude = 0.4};
    auto player = server.startTone(hdmi, tone);
    StreamWatcher watcher;
    ASSERT_TRUE(eventually([&] { return watcher.countOn(server.sinkIndex(hdmi)) == 1; }));
    const double before = heardRms(server);
    EXPECT_NEAR(before / (tone.amplitude / std::sqrt(2.0)), amplitudeAtVolume(0.4), 0.03 * amplitudeAtVolume(0.4));

    std::optional<double> through;
    {
        platform::PulseAudioHardware hardware;
        SoftwarePath session(hardware, hdmi, &passThrough);
        ASSERT_EQ(session.start(), platform::kAudioNoError);
        ASSERT_TRUE(eventually([&] { return watcher.countOn(server.sinkIndex(session.uid)) == 1; }));
        through = heardRms(server);
        // 0.1 dB over: the volumes are whole numbers in the server's scale.
        EXPECT_LE(*through, before * std::pow(10.0, 0.1 / 20)) << "never louder through the tap";
        EXPECT_LE(sliderOf(server, hdmi), 0.40 + 0.005) << "the device is never raised";
    }
    ASSERT_TRUE(eventually([&] {
        return sinkNamesStartingWith(server, "kelvane_tap_").empty() && watcher.countOn(server.sinkIndex(hdmi)) == 1;
    }));
    const double after = heardRms(server);
    EXPECT_NEAR(decibels(after / before), 0.0, 0.5) << "RMS " << before << " before, " << after << " after";
    std::printf("flat volumes: RMS %.5f before, %.5f through the tap (%+.2f dB), %.5f after it stopped (%+.2f dB)\n",
                before, *through, decibels(*through / before), after, decibels(after / before));
    player->stop(SIGTERM);
}

}  // namespace
}  // namespace kelvane::testing
