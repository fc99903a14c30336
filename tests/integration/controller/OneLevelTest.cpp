#include <gtest/gtest.h>
#include <pulse/volume.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <string>
#include <vector>

#include "core/VolumeCommand.h"
#include "fixtures/ControllerOnPulse.h"

namespace kelvane::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* hdmi = PrivatePulseServer::kHdmiMonitor;

double rmsOf(const Tone& tone) { return tone.amplitude / std::sqrt(2.0); }
// The share of the amplitude a level lets through, in the server's (cubic) scale.
double heardAt(double level) {
    return pa_sw_volume_to_linear(static_cast<pa_volume_t>(std::lround(level * PA_VOLUME_NORM)));
}

// What the desktop's slider shows for a sink: its loudest channel, 1 for 100 %.
double sliderOf(const PrivatePulseServer& server, const std::string& sink) {
    const std::vector<std::uint32_t> volumes = server.sinkVolumes(sink);
    std::uint32_t loudest = 0;
    for (const std::uint32_t volume : volumes) loudest = std::max(loudest, volume);
    return static_cast<double>(loudest) / PA_VOLUME_NORM;
}

class OneLevel : public ::testing::Test {
protected:
    std::string tapSink() {
        const std::vector<std::string> taps = rig.tapSinks();
        return taps.size() == 1 ? taps.front() : std::string();
    }
    bool processed(const ControllerOnPulse::PlayingTone& tone) {
        return pollUntil([&] {
            const std::string tap = tapSink();
            return !tap.empty() && rig.sinkOfStream(tone.stream) == rig.server.sinkIndex(tap);
        });
    }
    // The streams and sinks as the server lists them, for a failure's message.
    std::string listing() {
        return rig.server.pactl({"list", "sinks"}) + rig.server.pactl({"list", "sink-inputs"});
    }

    ControllerOnPulse rig{hdmi};
    KelvaneController& controller = rig.controller();
};

// The level is the desktop's own: the slider of the default output (the tap
// sink while software volume runs) moves Kelvane's level, through the
// server's events, and a level Kelvane sets is what the slider shows; the
// device's sink carries it too, and the monitor hears that one number.
TEST_F(OneLevel, TheDesktopsSliderAndKelvaneMoveOneNumber) {
    const Tone tone{.frequencyHz = 440.0, .seconds = 30.0, .amplitude = 0.4};
    const auto playing = rig.startTone(hdmi, tone);
    ASSERT_EQ(controller.handle(VolumeCommand::setLevel(0.75)).kind(), VolumeCommandResult::Kind::applied);
    ASSERT_TRUE(processed(playing));
    EXPECT_NEAR(sliderOf(rig.server, tapSink()), 0.75, 0.01);
    EXPECT_NEAR(sliderOf(rig.server, hdmi), 0.75, 0.01);
    EXPECT_TRUE(rig.hears(hdmi, rmsOf(tone), heardAt(0.75), 0.03 * heardAt(0.75))) << listing();

    rig.server.pactl({"set-sink-volume", "@DEFAULT_SINK@", "40%"});
    EXPECT_TRUE(pollUntil([&] { return std::fabs(controller.refresh().volume.level - 0.40) < 0.005; }))
        << controller.state().volume.level;
    EXPECT_TRUE(pollUntil([&] { return std::fabs(sliderOf(rig.server, hdmi) - 0.40) < 0.01; }))
        << sliderOf(rig.server, hdmi);
    EXPECT_TRUE(rig.hears(hdmi, rmsOf(tone), heardAt(0.40), 0.03 * heardAt(0.40))) << listing();

    rig.server.pactl({"set-sink-mute", "@DEFAULT_SINK@", "1"});
    EXPECT_TRUE(pollUntil([&] { return controller.refresh().volume.isMuted; }));
    EXPECT_NEAR(controller.state().volume.level, 0.40, 0.005) << "a muted level keeps its level";
    EXPECT_TRUE(pollUntil([&] { return rig.server.sinkMuted(hdmi); }));
    rig.server.pactl({"set-sink-mute", "@DEFAULT_SINK@", "0"});
    EXPECT_TRUE(pollUntil([&] { return !controller.refresh().volume.isMuted; }));
    EXPECT_TRUE(pollUntil([&] { return !rig.server.sinkMuted(hdmi); }));

    ASSERT_EQ(controller.handle(VolumeCommand::setLevel(0.625)).kind(), VolumeCommandResult::Kind::applied);
    EXPECT_NEAR(sliderOf(rig.server, tapSink()), 0.625, 0.01);
    EXPECT_TRUE(pollUntil([&] { return std::fabs(sliderOf(rig.server, hdmi) - 0.625) < 0.01; }));
    EXPECT_TRUE(rig.hears(hdmi, rmsOf(tone), heardAt(0.625), 0.03 * heardAt(0.625))) << listing();
    playing.player->stop(SIGTERM);
}

}  // namespace
}  // namespace kelvane::testing
