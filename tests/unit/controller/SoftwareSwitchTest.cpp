/*
 * Tests moving the current output from its own volume control to software processing. Each case
 * sets up the fake ports, builds a controller from them, requests the switch and compares the
 * returned state, the stored preference and, where order or absence matters, the logged port
 * calls. Together the cases cover a successful switch, outputs that cannot switch, software volume
 * being unavailable and a start that fails.
 */
#include "fixtures/RecordingPorts.h"
#include "fixtures/SampleOutputs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvane::testing {
namespace {


// The tests rely on how this output is identified: its settings are stored under "uid-hdmi", while
// the software mode and the port calls carry "42".
void useDDCMonitor(RecordingPorts& ports) {
    ports.audioDevices->device = hdmiMonitor();
    ports.displays->display = ddcDisplay();
}

// Expected issue for a failed start. The message is the same whichever call failed; only the error
// text varies.
DiagnosticIssue e3(const std::string& errorText) {
    return DiagnosticIssue{DiagnosticCode::commandIgnored, DiagnosticSeverity::error,
                           "Software processing could not be started for EQ.", errorText};
}

TEST(ControllerSoftwareSwitch, StoresThePreferenceAndCarriesTheEarlierVolume) {
    RecordingPorts ports;
    useDDCMonitor(ports);
    ports.ddcVolume->volume = VolumeSnapshot(0.3, false);
    const EQProfile music = EQProfile(true, EQPresetName::music, std::nullopt, -1.0);
    // Saved before the controller is built, so the switch has to pick up an existing profile for
    // this output.
    ports.eqProfileStore->store.saveProfile(music, "uid-hdmi");
    KelvaneController controller = ports.makeController();
    // Drops the calls made while the controller was built, leaving those of the switch.
    ports.clearLog();

    const KelvaneState state = controller.switchCurrentOutputToSoftwareProcessing();
    EXPECT_TRUE(ports.eqProfileStore->store.softwareProcessingPreferred("uid-hdmi"));
    EXPECT_EQ(state.mode, ControlMode::softwareTap("42"));
    EXPECT_EQ(state.volume, VolumeSnapshot(0.3, false));
    EXPECT_EQ(state.audioProcessing.diagnostic, AudioProcessingDiagnostic::softwareAvailable);
    EXPECT_FALSE(state.audioProcessing.canSwitchToSoftware);
    EXPECT_EQ(state.audioProcessing.profile, music);
    EXPECT_EQ(state, controller.state());
    ASSERT_EQ(state.diagnostics.size(), 1U);
    EXPECT_EQ(state.diagnostics[0].message, "Software processing is active for this HDMI or DisplayPort output.");

    const std::vector<std::string> calls = ports.calls();
    // Pins only the last three calls, in order: volume first, then the profile, then the meter
    // reading. The gains 3 1 0 2 4 appear although the test supplies none.
    const std::vector<std::string> tail(calls.end() - 3, calls.end());
    EXPECT_THAT(tail, ::testing::ElementsAre("softwareVolume.setVolume(0.3, 42)",
                                             "softwareVolume.setEQProfile(music on -1 dB [3 1 0 2 4], 42)",
                                             "softwareVolume.readLevels(42)"));
    EXPECT_EQ(ports.softwareVolume->volume, VolumeSnapshot(0.3, false));
    EXPECT_TRUE(ports.softwareVolume->running);
    // A refresh works out the mode again, so this shows that the switch outlasts the call that
    // made it.
    EXPECT_EQ(controller.refresh().mode, ControlMode::softwareTap("42"));
}

TEST(ControllerSoftwareSwitch, UnmutingAfterTheSwitchReturnsToTheEarlierLevel) {
    RecordingPorts ports;
    useDDCMonitor(ports);
    ports.ddcVolume->volume = VolumeSnapshot(0.4, false);
    KelvaneController controller = ports.makeController();
    static_cast<void>(controller.handle(VolumeCommand::setMuted(true)));
    // The new pipeline reports full scale before its first volume is set.
    ports.softwareVolume->volume = VolumeSnapshot::fullScale();

    // The level 0.4 has to survive both the mute and the change of control path. Taking it from
    // the new pipeline would give full scale here, and unmuting would then jump to full volume.
    EXPECT_EQ(controller.switchCurrentOutputToSoftwareProcessing().volume, VolumeSnapshot(0.4, true));
    EXPECT_EQ(controller.handle(VolumeCommand::toggleMute()).state().volume, VolumeSnapshot(0.4, false));
}

TEST(ControllerSoftwareSwitch, OnlyHDMIAndDisplayPortOutputsCanSwitch) {
    for (const std::optional<AudioOutputDevice>& device :
         {std::optional(builtInSpeakers()), std::optional(fixedVolumeUSB()), std::optional<AudioOutputDevice>()}) {
        SCOPED_TRACE(device ? device->name : "no device");
        RecordingPorts ports;
        ports.audioDevices->device = device;
        KelvaneController controller = ports.makeController();
        ports.clearLog();
        const KelvaneState state = controller.switchCurrentOutputToSoftwareProcessing();
        EXPECT_EQ(state, controller.state());
        // The log shows that no preference was written, and the store below confirms it
        // independently. Exactly one device lookup is allowed for a refused switch.
        EXPECT_EQ(ports.log->count("eqProfileStore.setSoftwareProcessingPreferred("), 0U);
        EXPECT_EQ(ports.log->count("audioDevices.defaultOutputDevice("), 1U);
        EXPECT_TRUE(ports.eqProfileStore->store.softwarePreferences().empty());
    }
}

TEST(ControllerSoftwareSwitch, WithoutSoftwareModeThePreferenceStaysSet) {
    RecordingPorts ports;
    useDDCMonitor(ports);
    ports.softwareVolume->available = false;
    KelvaneController controller = ports.makeController();
    const KelvaneState state = controller.switchCurrentOutputToSoftwareProcessing();
    EXPECT_EQ(state.mode, ControlMode::unavailable(UnavailableReason::softwareFallbackUnavailable));
    EXPECT_TRUE(ports.eqProfileStore->store.softwareProcessingPreferred("uid-hdmi"));
    // The log was not cleared in this test, so the zero covers building the controller as well as
    // the switch.
    EXPECT_EQ(ports.log->count("softwareVolume.setVolume("), 0U);

    ports.softwareVolume->available = true;
    // No second switch is requested: the preference kept from the first one takes effect once
    // software volume becomes available.
    EXPECT_EQ(controller.refresh().mode, ControlMode::softwareTap("42"));
}

TEST(ControllerSoftwareSwitch, AFailedStartIsReported) {
    for (const std::string operation : {"setVolume", "setEQProfile"}) {
        SCOPED_TRACE(operation);
        RecordingPorts ports;
        useDDCMonitor(ports);
        KelvaneController controller = ports.makeController();
        // Set after the controller is built, so the failure can only affect the switch itself.
        ports.softwareVolume->failWith(operation, KelvaneError::commandFailed("Tap refused."));
        const KelvaneState state = controller.switchCurrentOutputToSoftwareProcessing();
        ASSERT_FALSE(state.diagnostics.empty());
        // Only the last issue is compared, so others may precede it.
        EXPECT_EQ(state.diagnostics.back(), e3(R"(commandFailed("Tap refused."))"));
        // A failed start does not fall back to the monitor's own control: the mode stays software
        // and the preference stays stored.
        EXPECT_EQ(state.mode, ControlMode::softwareTap("42"));
        EXPECT_EQ(state, controller.state());
        EXPECT_TRUE(ports.eqProfileStore->store.softwareProcessingPreferred("uid-hdmi"));
    }
}

}  // namespace
}  // namespace kelvane::testing
