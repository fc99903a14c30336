#include <gtest/gtest.h>
#include <pulse/volume.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/VolumeCommand.h"
#include "fixtures/ControllerOnPulse.h"

namespace kelvane::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* hdmi = PrivatePulseServer::kHdmiMonitor;

double rmsOf(const Tone& tone) { return tone.amplitude / std::sqrt(2.0); }

double decibels(double ratio) { return 20.0 * std::log10(ratio); }
double peakOf(const std::vector<float>& samples) {
    double peak = 0.0;
    for (const float sample : samples) peak = std::max(peak, static_cast<double>(std::fabs(sample)));
    return peak;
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
    std::string listing() { return rig.server.pactl({"list", "sinks"}) + rig.server.pactl({"list", "sink-inputs"}); }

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
    EXPECT_TRUE(rig.hears(hdmi, rmsOf(tone), amplitudeAtVolume(0.75), 0.03 * amplitudeAtVolume(0.75))) << listing();

    rig.server.pactl({"set-sink-volume", "@DEFAULT_SINK@", "40%"});
    EXPECT_TRUE(pollUntil([&] { return std::fabs(controller.refresh().volume.level - 0.40) < 0.005; }))
        << controller.state().volume.level;
    EXPECT_TRUE(pollUntil([&] { return std::fabs(sliderOf(rig.server, hdmi) - 0.40) < 0.01; }))
        << sliderOf(rig.server, hdmi);
    EXPECT_TRUE(rig.hears(hdmi, rmsOf(tone), amplitudeAtVolume(0.40), 0.03 * amplitudeAtVolume(0.40))) << listing();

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
    EXPECT_TRUE(rig.hears(hdmi, rmsOf(tone), amplitudeAtVolume(0.625), 0.03 * amplitudeAtVolume(0.625))) << listing();

    // A low level: the bridge's stream undoes a thousandth, so a server that
    // capped stream volumes would play the tap's sound lowered twice.
    rig.server.pactl({"set-sink-volume", "@DEFAULT_SINK@", "10%"});
    EXPECT_TRUE(pollUntil([&] { return std::fabs(controller.refresh().volume.level - 0.10) < 0.005; }));
    EXPECT_TRUE(pollUntil([&] { return std::fabs(sliderOf(rig.server, hdmi) - 0.10) < 0.01; }));
    EXPECT_TRUE(rig.hears(hdmi, rmsOf(tone), amplitudeAtVolume(0.10), 0.03 * amplitudeAtVolume(0.10))) << listing();
    playing.player->stop(SIGTERM);
}

// The loudness heard on the monitor stays where it was (within 0.5 dB) as
// the path of its sound changes: through the tap and back, and through a
// restart of the server. Each case on a rig of its own, at a level of 40 %.
TEST(OneLevelPathChanges, KeepTheLoudness) {
    struct Case {
        const char* label;
        // Brings the rig to the state before the change, the tone playing.
        std::function<void(ControllerOnPulse&)> before;
        // The change; then the tone is measured again once it plays its new way.
        std::function<void(ControllerOnPulse&)> change;
    };
    const auto tapped = [](ControllerOnPulse& rig) {
        return pollUntil([&] {
            const auto taps = rig.tapSinks();
            // The bridge plays into the device as a stream of its own; a
            // filter of PipeWire's graph is linked to it instead.
            const bool graph =
                rig.hardware.softwarePath() == platform::PulseAudioHardware::SoftwarePath::pipeWireGraph;
            return taps.size() == 1 && rig.streamsOn(taps.front()).size() == 1 &&
                   rig.streamsOn(hdmi).size() == (graph ? 0u : 1u);
        });
    };
    const auto direct = [](ControllerOnPulse& rig) {
        return pollUntil([&] { return rig.tapSinks().empty() && rig.streamsOn(hdmi).size() == 1; });
    };
    const std::vector<Case> cases{
        {"software volume starts (switched on) on the device's own volume",
         [&](ControllerOnPulse& rig) {
             rig.controller().setEnabled(false);
             rig.server.setSinkVolume(hdmi, "40%");
             ASSERT_TRUE(direct(rig));
         },
         [&](ControllerOnPulse& rig) {
             rig.controller().setEnabled(true);
             ASSERT_TRUE(tapped(rig));
         }},
        {"switched off",
         [&](ControllerOnPulse& rig) {
             rig.controller().handle(VolumeCommand::setLevel(0.4));
             ASSERT_TRUE(tapped(rig));
         },
         [&](ControllerOnPulse& rig) {
             rig.controller().setEnabled(false);
             ASSERT_TRUE(direct(rig));
         }},
        {"the program quits",
         [&](ControllerOnPulse& rig) {
             rig.controller().handle(VolumeCommand::setLevel(0.4));
             ASSERT_TRUE(tapped(rig));
         },
         [&](ControllerOnPulse& rig) {
             rig.controller().shutdown();
             ASSERT_TRUE(direct(rig));
         }},
        {"the desktop moved the level, then switched off",
         [&](ControllerOnPulse& rig) {
             rig.controller().handle(VolumeCommand::setLevel(0.8));
             ASSERT_TRUE(tapped(rig));
             rig.server.pactl({"set-sink-volume", "@DEFAULT_SINK@", "40%"});
             ASSERT_TRUE(pollUntil([&] { return std::fabs(rig.controller().refresh().volume.level - 0.4) < 0.005; }));
         },
         [&](ControllerOnPulse& rig) {
             rig.controller().setEnabled(false);
             ASSERT_TRUE(direct(rig));
         }},
    };
    const Tone tone{.frequencyHz = 440.0, .seconds = 60.0, .amplitude = 0.4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ControllerOnPulse rig{hdmi};
        const auto playing = rig.startTone(hdmi, tone);
        c.before(rig);
        if (::testing::Test::HasFatalFailure()) return;
        const double before = rig.steadyRms(hdmi);
        EXPECT_NEAR(before / rmsOf(tone), amplitudeAtVolume(0.4), 0.03 * amplitudeAtVolume(0.4))
            << "the level before the change";
        c.change(rig);
        if (::testing::Test::HasFatalFailure()) return;
        const double after = rig.steadyRms(hdmi);
        EXPECT_NEAR(decibels(after / before), 0.0, 0.5) << "RMS " << before << " before, " << after << " after";
        std::printf("%-60s RMS %.5f before, %.5f after (%+.2f dB)\n", c.label, before, after,
                    decibels(after / before));
        playing.player->stop(SIGTERM);
    }
}

// A server that restarts brings the device back at a volume of its own (full
// scale here); the tap is made again at the level the user left, and the
// device takes that level before it.
TEST_F(OneLevel, AServerRestartKeepsTheLoudness) {
    const Tone tone{.frequencyHz = 440.0, .seconds = 30.0, .amplitude = 0.4};
    ASSERT_EQ(controller.handle(VolumeCommand::setLevel(0.4)).kind(), VolumeCommandResult::Kind::applied);
    double before = 0.0;
    {
        const auto playing = rig.startTone(hdmi, tone);
        ASSERT_TRUE(processed(playing));
        before = rig.steadyRms(hdmi);
        playing.player->stop(SIGTERM);
    }
    rig.server.stop();
    rig.server.start();
    EXPECT_TRUE(pollUntil([&] { return !tapSink().empty(); }, 10s)) << "the tap made again";
    // The table takes in the new server by its events (on PipeWire perhaps by a connection made afresh).
    EXPECT_TRUE(pollUntil([&] { return std::fabs(controller.refresh().volume.level - 0.4) < 0.005; }))
        << controller.state().volume.level;
    EXPECT_NEAR(sliderOf(rig.server, hdmi), 0.4, 0.01) << "the device at the level, not at the server's own";
    const auto playing = rig.startTone(hdmi, tone);
    ASSERT_TRUE(processed(playing));
    const double after = rig.steadyRms(hdmi);
    EXPECT_NEAR(decibels(after / before), 0.0, 0.5) << "RMS " << before << " before, " << after << " after";
    std::printf("%-60s RMS %.5f before, %.5f after (%+.2f dB)\n", "the server restarts", before, after,
                decibels(after / before));
    playing.player->stop(SIGTERM);
}

// Streams that name the device itself reach its monitor no louder than the
// level, their first milliseconds (before the tap takes them) included: the
// device's own volume carries the level too. Muted, nothing above -60 dBFS.
// So too right after a server restart, once the tap is back.
TEST(OneLevelStreamsThatNameTheDevice, AreNeverAboveTheLevel) {
    const Tone shortTone{.frequencyHz = 1000.0, .seconds = 0.05, .amplitude = 0.5};
    const struct {
        const char* label;
        VolumeSnapshot level;
        double ceiling;  // the loudest sample allowed at the device's monitor
    } cases[] = {
        {"muted", VolumeSnapshot(0.6, true), std::pow(10.0, -60.0 / 20.0)},
        // 2 dB over: the bridge resamples to follow the device's clock, and a
        // band-limited resampler rings at the tones' hard edges and where a
        // moved stream changes path (seen: up to 0.8 dB on PulseAudio), by up
        // to 9 % of a jump that may span twice the amplitude. A device at its
        // own volume would be 31 dB over.
        {"at 30 %", VolumeSnapshot(0.3, false),
         shortTone.amplitude * amplitudeAtVolume(0.3) * std::pow(10.0, 2.0 / 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ControllerOnPulse rig{hdmi};
        KelvaneController& controller = rig.controller();
        ASSERT_EQ(controller.handle(VolumeCommand::setLevel(c.level.level)).kind(),
                  VolumeCommandResult::Kind::applied);
        if (c.level.isMuted) {
            ASSERT_TRUE(controller.handle(VolumeCommand::toggleMute()).state().volume.isMuted);
        }
        ASSERT_TRUE(pollUntil([&] {
            return rig.server.sinkMuted(hdmi) == c.level.isMuted &&
                   std::fabs(sliderOf(rig.server, hdmi) - c.level.level) < 0.01;
        })) << rig.server.pactl({"list", "sinks"});
        for (const bool restarted : {false, true}) {
            SCOPED_TRACE(restarted ? "right after a server restart" : "steady");
            if (restarted) {
                rig.server.stop();
                rig.server.start();
                ASSERT_TRUE(pollUntil([&] { return rig.tapSinks().size() == 1; }, 10s)) << "the tap made again";
            }
            EXPECT_EQ(rig.server.sinkMuted(hdmi), c.level.isMuted);
            EXPECT_NEAR(sliderOf(rig.server, hdmi), c.level.level, 0.01);
            const auto samples = rig.server.recordMonitor(hdmi, [&] {
                for (int tone = 0; tone < 20; ++tone) {
                    rig.server.playTone(hdmi, shortTone);
                    // The tail of a tone the tap took is still in the bridge's
                    // buffer (at most its 45 ms playback ceiling and a
                    // fragment): the next tone's first milliseconds on the
                    // device would add to it, as any two sounds at once do.
                    std::this_thread::sleep_for(300ms);
                }
            });
            EXPECT_GT(samples.size(), 20u * 2400u) << "the recording spans the tones";
            EXPECT_LE(peakOf(samples), c.ceiling) << "peak " << decibels(peakOf(samples)) << " dBFS";
            std::printf("%-8s %-30s peak %.1f dBFS, ceiling %.1f dBFS\n", c.label,
                        restarted ? "right after a server restart" : "steady", decibels(peakOf(samples)),
                        decibels(c.ceiling));
        }
    }
}

}  // namespace
}  // namespace kelvane::testing
