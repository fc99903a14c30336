/*
 * Runs the controller on a private sound server whose default output is an HDMI monitor with an
 * emulated DDC/CI display, and follows volume commands down both paths: written to the display
 * while it answers, or applied by a tap sink once it falls silent or software processing is
 * chosen. Each test starts at display volume 50 and plays a tone, then checks the controller's
 * state, the values the display received, the route of the stream and the loudness together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/VolumeCommand.h"
#include "fixtures/ControllerOnPulse.h"
#include "native/KVDDC.h"

namespace kelvane::testing {
namespace {

using platform::EmulatedMonitor;

constexpr const char* hdmi = PrivatePulseServer::kHdmiMonitor;
// The external display of the rig's display list.
constexpr const char* externalDisplay = "2";

// The test shares the display with the rig, so it can read what was written or change how the
// display behaves while the controller runs. The volume is on the display's own scale, where 50 of
// 100 reads as level 0.5.
std::shared_ptr<EmulatedMonitor> monitorAt(std::uint16_t volume) {
    auto monitor = std::make_shared<EmulatedMonitor>();
    monitor->volume = volume;
    return monitor;
}

TEST(MonitorHardwareMode, StepUpWritesTheMonitorAndLeavesTheSinkAlone) {
    const auto monitor = monitorAt(50);
    ControllerOnPulse rig(hdmi, monitor);
    KelvaneController& controller = rig.controller();
    EXPECT_EQ(controller.state().mode, ControlMode::hardwareDDC(externalDisplay));
    EXPECT_EQ(controller.state().volume, VolumeSnapshot(0.5, false));
    // Taken before the step, so that the later comparison shows the command did not move the sink
    // as well.
    const std::vector<std::uint32_t> sinkVolume = rig.server.sinkVolumes(hdmi);
    const Tone tone{.frequencyHz = 440.0, .seconds = 20.0, .amplitude = 0.4};
    const auto playing = rig.startTone(hdmi, tone);

    // One step is a sixteenth of the range: 0.5 + 0.0625 = 0.5625.
    const VolumeCommandResult up = controller.handle(VolumeCommand::stepUp());
    EXPECT_EQ(up.kind(), VolumeCommandResult::Kind::applied);
    EXPECT_EQ(up.state().mode, ControlMode::hardwareDDC(externalDisplay));
    EXPECT_EQ(monitor->writtenValues, std::vector<std::uint16_t>{56});  // 56.25 of 100, rounded
    KVDDCSpeakerVolume read{0, 0};
    // Asks the display through the C interface instead of the controller, which confirms the new
    // value independently of the list of writes.
    ASSERT_TRUE(KVDDCReadSpeakerVolume(&read));
    EXPECT_EQ(read.current, 56u);
    // The display holds whole numbers, so a refresh reads back 56 of 100 and the level becomes
    // 0.56, no longer the 0.5625 that was asked for.
    EXPECT_EQ(controller.refresh().volume, VolumeSnapshot(0.56, false));

    // The sink and its stream are the monitor's business now: untouched and unprocessed.
    EXPECT_EQ(rig.server.sinkVolumes(hdmi), sinkVolume);
    EXPECT_FALSE(rig.server.sinkMuted(hdmi));
    EXPECT_TRUE(rig.tapSinks().empty());
    EXPECT_EQ(rig.sinkOfStream(playing.stream), rig.server.sinkIndex(hdmi));
    // A sine's RMS is its amplitude over the square root of two, here about 0.283. The expected
    // gain is 1.0 because the display's volume acts after the sink.
    EXPECT_TRUE(rig.hears(hdmi, tone.amplitude / std::sqrt(2.0), 1.0, 0.03));

    EXPECT_EQ(controller.exportedDiagnostics(),
              "[info] eqUnavailable: EQ is unavailable in DDC/CI hardware mode. Suggestion: Switch this HDMI or "
              "DisplayPort output to software processing to use EQ.");
    playing.player->stop(SIGTERM);
}

TEST(MonitorHardwareMode, AMonitorThatStopsAnsweringHandsTheCommandToSoftwareVolume) {
    const auto monitor = monitorAt(50);
    ControllerOnPulse rig(hdmi, monitor);
    KelvaneController& controller = rig.controller();
    // Hardware mode has to be in place first, or finding software mode later would prove no
    // handover.
    ASSERT_EQ(controller.state().mode, ControlMode::hardwareDDC(externalDisplay));
    const Tone tone{.frequencyHz = 440.0, .seconds = 20.0, .amplitude = 0.4};
    const auto playing = rig.startTone(hdmi, tone);

    // Answered the probe, then went quiet (a cable that drops DDC/CI, a monitor gone to standby).
    monitor->behaviour = EmulatedMonitor::Behaviour::silent;
    const VolumeCommandResult up = controller.handle(VolumeCommand::stepUp());
    // The press that failed on the display is not lost: it is carried out in software, from 0.5 to
    // exactly 0.5625, without the rounding to whole display values.
    EXPECT_EQ(up.kind(), VolumeCommandResult::Kind::applied);
    EXPECT_EQ(up.state().mode, ControlMode::softwareTap(rig.deviceID(hdmi)));
    EXPECT_EQ(up.state().volume, VolumeSnapshot(0.5625, false));
    // Guards the call to back() below, which is undefined on an empty vector.
    ASSERT_FALSE(up.state().diagnostics.empty());
    EXPECT_EQ(up.state().diagnostics.back().message,
              "Monitor hardware volume failed, so Kelvane switched to software volume.");
    EXPECT_TRUE(monitor->writtenValues.empty());

    // The user's stream now plays through the tap, at the stepped level (in the server's scale).
    const std::vector<std::string> taps = rig.tapSinks();
    // Exactly one tap: none would make taps[0] invalid, and a second would mean a duplicate
    // pipeline.
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_TRUE(pollUntil([&] { return rig.sinkOfStream(playing.stream) == rig.server.sinkIndex(taps[0]); }));
    // The tolerance is scaled by the gain, so it stays at 3 % of the expected loudness; a flat
    // 0.03 would be too loose at low levels.
    EXPECT_TRUE(rig.hears(hdmi, tone.amplitude / std::sqrt(2.0), amplitudeAtVolume(0.5625),
                          0.03 * amplitudeAtVolume(0.5625)));

    EXPECT_EQ(controller.exportedDiagnostics(),
              "[warning] ddcCommandFailed: Monitor hardware volume failed, so Kelvane switched to software volume. "
              "Suggestion: Check whether the monitor supports DDC/CI volume over this cable.\n"
              "[info] audioProcessingActive: Audio processing is available with Flat EQ. Suggestion: Enable EQ to "
              "apply the saved profile.");

    // The failure made the next refresh probe again: the monitor is silent, so software mode stays, at the level set.
    const KelvaneState next = controller.refresh();
    EXPECT_EQ(next.mode, ControlMode::softwareTap(rig.deviceID(hdmi)));
    EXPECT_EQ(next.volume, VolumeSnapshot(0.5625, false));
    // The same names as before, so the refresh neither dropped the tap nor added another.
    EXPECT_EQ(rig.tapSinks(), taps);
    playing.player->stop(SIGTERM);
}

TEST(MonitorHardwareMode, SwitchingToSoftwareProcessingCarriesTheVolumeOverToThePipeline) {
    const auto monitor = monitorAt(50);
    ControllerOnPulse rig(hdmi, monitor);
    KelvaneController& controller = rig.controller();
    const Tone tone{.frequencyHz = 440.0, .seconds = 20.0, .amplitude = 0.4};
    const auto playing = rig.startTone(hdmi, tone);

    const KelvaneState switched = controller.switchCurrentOutputToSoftwareProcessing();
    EXPECT_EQ(switched.mode, ControlMode::softwareTap(rig.deviceID(hdmi)));
    // The display's 50 of 100 becomes the pipeline's starting level.
    EXPECT_EQ(switched.volume, VolumeSnapshot(0.5, false));
    // A single entry: a switch that was asked for reports no hardware failure, unlike the fallback
    // above.
    ASSERT_EQ(switched.diagnostics.size(), 1u);
    EXPECT_EQ(switched.diagnostics[0].message, "Software processing is active for this HDMI or DisplayPort output.");
    // The preference is looked up by the sink's name, not by its index, which can change when the
    // sink returns.
    EXPECT_TRUE(rig.store->softwareProcessingPreferred(hdmi));

    const std::vector<std::string> taps = rig.tapSinks();
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_TRUE(pollUntil([&] { return rig.sinkOfStream(playing.stream) == rig.server.sinkIndex(taps[0]); }));
    EXPECT_TRUE(
        rig.hears(hdmi, tone.amplitude / std::sqrt(2.0), amplitudeAtVolume(0.5), 0.03 * amplitudeAtVolume(0.5)));

    // From now on commands go to the pipeline, not to the monitor, although it still answers.
    EXPECT_EQ(controller.handle(VolumeCommand::stepUp()).state().mode, ControlMode::softwareTap(rig.deviceID(hdmi)));
    EXPECT_TRUE(monitor->writtenValues.empty());
    EXPECT_TRUE(rig.hears(hdmi, tone.amplitude / std::sqrt(2.0), amplitudeAtVolume(0.5625),
                          0.03 * amplitudeAtVolume(0.5625)));
    playing.player->stop(SIGTERM);
}

}  // namespace
}  // namespace kelvane::testing
