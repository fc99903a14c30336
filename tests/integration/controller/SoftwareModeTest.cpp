#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "core/VolumeCommand.h"
#include "fixtures/ControllerOnPulse.h"

namespace kelvane::testing {
namespace {

constexpr const char* hdmi = PrivatePulseServer::kHdmiMonitor;
constexpr const char* speakers = PrivatePulseServer::kBuiltInSpeakers;
constexpr std::int64_t midBand = 2;  // 1 kHz

double rmsOf(const Tone& tone) { return tone.amplitude / std::sqrt(2.0); }
double decibels(double ratio) { return 20.0 * std::log10(ratio); }

class SoftwareMode : public ::testing::Test {
protected:
    // The one tap sink; fails the test when there is none or more.
    std::uint32_t tapSink() {
        const std::vector<std::string> taps = rig.tapSinks();
        EXPECT_EQ(taps.size(), 1u);
        return taps.empty() ? ~0u : rig.server.sinkIndex(taps.front());
    }
    bool playsOn(const ControllerOnPulse::PlayingTone& tone, std::uint32_t sink) {
        return pollUntil([&] { return rig.sinkOfStream(tone.stream) == sink; });
    }
    // The state once the table has taken in the server's new sinks and
    // default. After a replug or a restart that comes by the server's events,
    // and on PipeWire by a connection made afresh when the one the program
    // had was left unable to name the default for half a second: refreshed
    // again, for up to two seconds, until the monitor is processed.
    KelvaneState refreshUntilProcessed(const std::string& id) {
        KelvaneState state = controller.refresh();
        for (int again = 0; again < 40 && state.mode != ControlMode::softwareTap(id); ++again) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            state = controller.refresh();
        }
        EXPECT_EQ(state.mode, ControlMode::softwareTap(id))
            << "the server's default: " << rig.server.defaultSink()
            << ", the table's: " << rig.soundServer.defaultSinkName().value_or("(none)") << "\n"
            << rig.server.pactl({"list", "short", "sinks"});
        return state;
    }
    // An HDMI monitor whose display bus answers nothing.
    ControllerOnPulse rig{hdmi};
    KelvaneController& controller = rig.controller();
};

TEST_F(SoftwareMode, LevelAndEqualizerAreHeardAndTheSwitchStopsAndRestartsThePipeline) {
    EXPECT_EQ(controller.state().mode, ControlMode::softwareTap(rig.deviceID(hdmi)));
    const Tone tone{.frequencyHz = 1000.0, .seconds = 30.0, .amplitude = 0.2};
    const auto playing = rig.startTone(hdmi, tone);

    EXPECT_EQ(controller.handle(VolumeCommand::setLevel(0.5)).kind(), VolumeCommandResult::Kind::applied);
    ASSERT_TRUE(playsOn(playing, tapSink()));
    const double half = rig.steadyRms(hdmi) / rmsOf(tone);
    EXPECT_NEAR(half, amplitudeAtVolume(0.5), 0.03 * amplitudeAtVolume(0.5));
    // The meters show the processed peak on both channels.
    const double peak = tone.amplitude * amplitudeAtVolume(0.5);
    EXPECT_TRUE(pollUntil([&] {
        const SoundLevelSnapshot levels = controller.refresh().audioProcessing.levels;
        return std::fabs(levels.levelL - peak) < 0.05 * peak && std::fabs(levels.levelR - peak) < 0.05 * peak &&
               !levels.clipping;
    }));

    // The mute key silences the pipeline, and the next press brings the level back.
    EXPECT_EQ(controller.handle(VolumeCommand::toggleMute()).state().volume, VolumeSnapshot(0.5, true));
    EXPECT_LT(rig.steadyRms(hdmi), 1e-4);
    EXPECT_EQ(controller.handle(VolumeCommand::toggleMute()).state().volume, VolumeSnapshot(0.5, false));
    EXPECT_TRUE(rig.hears(hdmi, rmsOf(tone), amplitudeAtVolume(0.5), 0.03 * amplitudeAtVolume(0.5)));

    // The first boost at a neutral preamp lowers the preamp by 2 dB: 1 kHz rises by 10 dB.
    EXPECT_TRUE(controller.setEQEnabled(true).audioProcessing.profile.enabled);
    const KelvaneState boostedState = controller.updateEQBand(midBand, 12.0);
    EXPECT_EQ(boostedState.audioProcessing.profile.bands[midBand].gainDB, 12.0);
    EXPECT_EQ(boostedState.audioProcessing.profile.preampDB, -2.0);
    const double boosted = rig.steadyRms(hdmi) / rmsOf(tone);
    EXPECT_NEAR(decibels(boosted / half), 10.0, 1.0);
    EXPECT_EQ(controller.exportedDiagnostics(),
              "[info] ddcUnavailable: This display does not expose DDC/CI volume control. Suggestion: Kelvane will "
              "try software volume instead.\n"
              "[info] softwareFallbackActive: Software volume fallback is active for this HDMI or DisplayPort "
              "output. Suggestion: Kelvane is routing audio through its software processing pipeline.\n"
              "[info] audioProcessingActive: Audio processing is enabled with Custom EQ. Suggestion: Kelvane is "
              "applying EQ in the software audio pipeline.");

    // Off: no tap, the stream plays on the device itself, unprocessed, at the level it had.
    EXPECT_EQ(controller.setEnabled(false).mode, ControlMode::disabled());
    EXPECT_TRUE(rig.tapSinks().empty());
    EXPECT_EQ(rig.streamsOn(hdmi), std::vector<std::uint32_t>{playing.stream});
    EXPECT_TRUE(rig.hears(hdmi, rmsOf(tone), amplitudeAtVolume(0.5), 0.03 * amplitudeAtVolume(0.5)));
    EXPECT_EQ(controller.handle(VolumeCommand::stepUp()).ignoredReason(), UnavailableReason::kelvaneDisabled);
    EXPECT_TRUE(rig.tapSinks().empty());

    // On again: the pipeline comes back with the volume and the equalizer it had.
    const KelvaneState enabled = controller.setEnabled(true);
    EXPECT_EQ(enabled.mode, ControlMode::softwareTap(rig.deviceID(hdmi)));
    EXPECT_EQ(enabled.volume, VolumeSnapshot(0.5, false));
    ASSERT_TRUE(playsOn(playing, tapSink()));
    EXPECT_NEAR(decibels(rig.steadyRms(hdmi) / rmsOf(tone) / half), 10.0, 1.0);
    playing.player->stop(SIGTERM);
}

TEST_F(SoftwareMode, SwitchingTheDefaultToTheSpeakersStopsTheMonitorsPipeline) {
    const Tone tone{.frequencyHz = 440.0, .seconds = 20.0, .amplitude = 0.4};
    const auto playing = rig.startTone(hdmi, tone);
    controller.handle(VolumeCommand::setLevel(0.5));
    ASSERT_TRUE(playsOn(playing, tapSink()));

    rig.server.setDefaultSink(speakers);
    const KelvaneState next = controller.refresh();
    EXPECT_EQ(next.mode, ControlMode::systemVolume(rig.deviceID(speakers)));
    EXPECT_TRUE(rig.tapSinks().empty());
    // The tap stood in for the monitor as the default, so the server moved
    // the stream on with the new default, as it does any stream that chose
    // no sink; it plays there unprocessed.
    EXPECT_EQ(rig.streamsOn(speakers), std::vector<std::uint32_t>{playing.stream});
    EXPECT_TRUE(rig.hears(speakers, rmsOf(tone), 1.0, 0.03));

    // Back to the monitor: its pipeline starts again at the volume it was left at.
    rig.server.setDefaultSink(hdmi);
    const KelvaneState back = controller.refresh();
    EXPECT_EQ(back.mode, ControlMode::softwareTap(rig.deviceID(hdmi)));
    EXPECT_EQ(back.volume, VolumeSnapshot(0.5, false));
    ASSERT_TRUE(playsOn(playing, tapSink()));
    EXPECT_TRUE(rig.hears(hdmi, rmsOf(tone), amplitudeAtVolume(0.5), 0.03 * amplitudeAtVolume(0.5)));
    playing.player->stop(SIGTERM);
}

// A monitor unplugged or asleep, then back: its sink returns under a new
// index and is the same output, processed at the volume the user left it at.
// Either the program refreshed while it was away (another output was the
// default meanwhile), or only once it was back, when the session it had
// carries nothing any more.
TEST_F(SoftwareMode, AMonitorBackUnderANewIndexIsTheSameOutputAtItsVolume) {
    const Tone tone{.frequencyHz = 440.0, .seconds = 20.0, .amplitude = 0.4};
    const std::string id = rig.deviceID(hdmi);
    EXPECT_EQ(controller.handle(VolumeCommand::setLevel(0.25)).kind(), VolumeCommandResult::Kind::applied);
    for (const bool refreshedWhileAway : {false, true}) {
        SCOPED_TRACE(refreshedWhileAway ? "refreshed while away" : "refreshed once back");
        {
            const auto before = rig.startTone(hdmi, tone);
            ASSERT_TRUE(playsOn(before, tapSink()));
            EXPECT_TRUE(rig.hears(hdmi, rmsOf(tone), amplitudeAtVolume(0.25), 0.03 * amplitudeAtVolume(0.25)));
            before.player->stop(SIGTERM);
        }
        const std::uint32_t index = rig.server.sinkIndex(hdmi);
        rig.server.unplugSink(hdmi);
        EXPECT_TRUE(pollUntil([&] { return rig.tapSinks().empty(); })) << "the tap goes with its device";
        if (refreshedWhileAway) {
            const KelvaneState away = controller.refresh();
            EXPECT_NE(away.mode, ControlMode::softwareTap(id));
        }

        rig.server.plugSink(hdmi);
        EXPECT_NE(rig.server.sinkIndex(hdmi), index);
        rig.server.setDefaultSink(hdmi);
        // PipeWire's pulse server tells each client of the new default in its
        // own time, pactl's fresh connection first; a refresh before the
        // program's connections are told acts on the old default.
        EXPECT_TRUE(pollUntil([&] { return rig.soundServer.defaultSinkName() == std::optional<std::string>(hdmi); }));
        EXPECT_EQ(rig.deviceID(hdmi), id);
        const KelvaneState back = refreshUntilProcessed(id);
        EXPECT_EQ(back.volume, VolumeSnapshot(0.25, false));
        const auto after = rig.startTone(hdmi, tone);
        ASSERT_TRUE(playsOn(after, tapSink()));
        EXPECT_TRUE(rig.hears(hdmi, rmsOf(tone), amplitudeAtVolume(0.25), 0.03 * amplitudeAtVolume(0.25)));
        after.player->stop(SIGTERM);
    }
}

// A restarted server numbers its sinks afresh (PipeWire by object serials):
// the monitor is still the same output, its pipeline back at its volume,
// whether the layer found the monitor again as it reconnected or only the
// refresh once it was back makes the pipeline anew. So too when the monitor's
// sink went before the server did (the server told of it as it shut down in
// order): the pipeline held nothing then, and the refresh once the server is
// back builds it anew at once instead of leaving the monitor unprocessed.
TEST_F(SoftwareMode, AfterAServerRestartTheMonitorIsTheSameOutputAtItsVolume) {
    const Tone tone{.frequencyHz = 440.0, .seconds = 20.0, .amplitude = 0.4};
    const std::string id = rig.deviceID(hdmi);
    EXPECT_EQ(controller.handle(VolumeCommand::setLevel(0.25)).kind(), VolumeCommandResult::Kind::applied);
    for (const bool monitorWentFirst : {false, true}) {
        SCOPED_TRACE(monitorWentFirst ? "the monitor went before the server" : "the server went");
        if (monitorWentFirst) {
            rig.server.unplugSink(hdmi);
            EXPECT_TRUE(pollUntil([&] { return rig.tapSinks().empty(); })) << "the tap goes with its device";
        }
        rig.server.stop();
        rig.server.start();
        EXPECT_EQ(rig.deviceID(hdmi), id);
        const KelvaneState after = refreshUntilProcessed(id);
        EXPECT_EQ(after.volume, VolumeSnapshot(0.25, false));
        const auto playing = rig.startTone(hdmi, tone);
        ASSERT_TRUE(playsOn(playing, tapSink()));
        EXPECT_TRUE(rig.hears(hdmi, rmsOf(tone), amplitudeAtVolume(0.25), 0.03 * amplitudeAtVolume(0.25)));
        playing.player->stop(SIGTERM);
    }
}

TEST_F(SoftwareMode, ShutdownLeavesNoTapAndEveryStreamOnItsDevice) {
    const Tone tone{.frequencyHz = 440.0, .seconds = 20.0, .amplitude = 0.4};
    const auto onMonitor = rig.startTone(hdmi, tone);
    const auto onSpeakers = rig.startTone(speakers, tone);
    controller.handle(VolumeCommand::setLevel(0.25));
    ASSERT_TRUE(playsOn(onMonitor, tapSink()));
    EXPECT_EQ(rig.sinkOfStream(onSpeakers.stream), rig.server.sinkIndex(speakers));

    const KelvaneState before = controller.state();
    controller.shutdown();
    EXPECT_TRUE(rig.tapSinks().empty());
    EXPECT_EQ(rig.streamsOn(hdmi), std::vector<std::uint32_t>{onMonitor.stream});
    EXPECT_EQ(rig.streamsOn(speakers), std::vector<std::uint32_t>{onSpeakers.stream});
    EXPECT_EQ(controller.state(), before);
    onMonitor.player->stop(SIGTERM);
    onSpeakers.player->stop(SIGTERM);
}

}  // namespace
}  // namespace kelvane::testing
