/*
 * Checks how the controller carries out volume commands and the enable switch, using recording
 * ports in place of the real devices. A command looks at the ports afresh, picks a control mode,
 * works out the new volume and writes it through the port for that mode; a failed hardware write
 * to a monitor may move on to software volume. Tests set fields on the ports, make a controller,
 * often clear the log, then compare the returned state and the logged calls. Because making a
 * controller also calls the ports, the log is cleared wherever calls are counted or their order
 * matters.
 */
#include "fixtures/RecordingPorts.h"
#include "fixtures/SampleOutputs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvane::testing {
namespace {

using ::testing::ElementsAre;
using P = PermissionStatus;
using R = UnavailableReason;

// The warning expected when no write was attempted because the mode allows no control.
const DiagnosticIssue C1{DiagnosticCode::commandIgnored, DiagnosticSeverity::warning,
                         "Volume command ignored because this output is not controllable.", std::nullopt};
// The warning expected when the fallback worked, so it goes with an applied command and not with a
// failed one.
const DiagnosticIssue C3{DiagnosticCode::ddcCommandFailed, DiagnosticSeverity::warning,
                         "Monitor hardware volume failed, so Kelvane switched to software volume.",
                         "Check whether the monitor supports DDC/CI volume over this cable."};

// The error expected when a write was tried and failed; the port's error text takes the last
// field.
DiagnosticIssue c2(const std::string& errorText) {
    return DiagnosticIssue{DiagnosticCode::commandIgnored, DiagnosticSeverity::error, "Volume command failed.",
                           errorText};
}

const KelvaneError ddcError = KelvaneError::commandFailed("DDC/CI VCP 0x62 write failed.");
// The text form of ddcError: the kind followed by the quoted message. Change the two together.
const std::string ddcErrorText = R"(commandFailed("DDC/CI VCP 0x62 write failed."))";

// An HDMI output with a display that answers DDC, which puts the controller in hardware mode. The
// display is addressed as "7" and the audio device as "42", so logged calls show which one was
// used.
void useDDCMonitor(RecordingPorts& ports) {
    ports.audioDevices->device = hdmiMonitor();
    ports.displays->display = ddcDisplay();
}

// The same output with a display that lacks DDC, which leaves software volume as the way to
// control it.
void useSoftwareMonitor(RecordingPorts& ports) {
    ports.audioDevices->device = hdmiMonitor();
    ports.displays->display = displayWithoutDDC();
}

struct FailureCase {
    std::string name;
    // Runs after the controller is made, so the command has to notice the changed ports by itself.
    std::function<void(RecordingPorts&, KelvaneController&)> arrange;
    VolumeCommandResult::Kind result;
    // Empty when the command is applied.
    std::optional<UnavailableReason> reason;
    ControlMode mode;
    DiagnosticIssue lastDiagnostic;
};

TEST(ControllerCommands, FailureTable) {
    // The first three rows never get as far as a write. A failed system or software write keeps
    // its mode. A failed DDC write changes the mode only if the software pipeline is available and
    // accepts the volume; otherwise the mode stays hardwareDDC and the diagnostic names the DDC
    // error, not the software one.
    const std::vector<FailureCase> cases{
        {"no device", [](RecordingPorts&, KelvaneController&) {}, VolumeCommandResult::Kind::ignored,
         R::noOutputDevice, ControlMode::unavailable(R::noOutputDevice), C1},
        {"fixed-volume output",
         [](RecordingPorts& ports, KelvaneController&) { ports.audioDevices->device = fixedVolumeUSB(); },
         VolumeCommandResult::Kind::ignored, R::fixedVolumeDeviceUnsupported,
         ControlMode::unavailable(R::fixedVolumeDeviceUnsupported), C1},
        {"disabled",
         [](RecordingPorts& ports, KelvaneController& controller) {
             ports.audioDevices->device = builtInSpeakers();
             static_cast<void>(controller.setEnabled(false));
         },
         VolumeCommandResult::Kind::ignored, R::kelvaneDisabled, ControlMode::disabled(), C1},
        {"system volume write fails",
         [](RecordingPorts& ports, KelvaneController&) {
             ports.audioDevices->device = builtInSpeakers();
             ports.systemVolume->failWith("setVolume", KelvaneError::commandFailed("Device busy."));
         },
         VolumeCommandResult::Kind::ignored, R::softwareFallbackUnavailable, ControlMode::systemVolume("11"),
         c2(R"(commandFailed("Device busy."))")},
        {"software volume write fails",
         [](RecordingPorts& ports, KelvaneController&) {
             useSoftwareMonitor(ports);
             ports.softwareVolume->failWith("setVolume", KelvaneError::unsupportedDevice());
         },
         VolumeCommandResult::Kind::ignored, R::softwareFallbackUnavailable, ControlMode::softwareTap("42"),
         c2("unsupportedDevice")},
        {"DDC write fails, software takes over",
         [](RecordingPorts& ports, KelvaneController&) {
             useDDCMonitor(ports);
             ports.ddcVolume->failWith("setVolume", ddcError);
         },
         VolumeCommandResult::Kind::applied, std::nullopt, ControlMode::softwareTap("42"), C3},
        {"DDC write fails without a pipeline",
         [](RecordingPorts& ports, KelvaneController&) {
             useDDCMonitor(ports);
             // With no pipeline to fall back on, the DDC failure is final.
             ports.softwareVolume->available = false;
             ports.ddcVolume->failWith("setVolume", ddcError);
         },
         VolumeCommandResult::Kind::ignored, R::softwareFallbackUnavailable, ControlMode::hardwareDDC("7"),
         c2(ddcErrorText)},
        {"DDC write fails and the software write fails too",
         [](RecordingPorts& ports, KelvaneController&) {
             useDDCMonitor(ports);
             ports.ddcVolume->failWith("setVolume", ddcError);
             // Both writes fail here, with different messages, so the expected diagnostic shows
             // which of the two is reported.
             ports.softwareVolume->failWith("setVolume", KelvaneError::commandFailed("Tap refused."));
         },
         VolumeCommandResult::Kind::ignored, R::softwareFallbackUnavailable, ControlMode::hardwareDDC("7"),
         c2(ddcErrorText)},
    };
    for (const FailureCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Ports and controller are new for each row, so no failure or remembered level carries
        // over.
        RecordingPorts ports;
        KelvaneController controller = ports.makeController();
        testCase.arrange(ports, controller);
        const VolumeCommandResult result = controller.handle(VolumeCommand::stepUp());
        EXPECT_EQ(result.kind(), testCase.result);
        EXPECT_EQ(result.ignoredReason(), testCase.reason);
        EXPECT_EQ(result.state().mode, testCase.mode);
        // Must stop the test here, because back() on an empty list is undefined.
        ASSERT_FALSE(result.state().diagnostics.empty());
        EXPECT_EQ(result.state().diagnostics.back(), testCase.lastDiagnostic);
        // The returned state and the one that the controller keeps must not drift apart.
        EXPECT_EQ(result.state(), controller.state());
    }
}

TEST(ControllerCommands, AppliedCommandWritesTheReducedVolumeWithoutReadingBack) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    ports.systemVolume->volume = VolumeSnapshot(0.5, false);
    KelvaneController controller = ports.makeController();
    // Forgets the calls made while the controller was built, so the single read counted below
    // belongs to the command.
    ports.clearLog();

    const VolumeCommandResult result = controller.handle(VolumeCommand::stepUp());
    ASSERT_EQ(result.kind(), VolumeCommandResult::Kind::applied);
    // One step up from 0.5 adds 0.0625. The state shows the computed volume, not one read again
    // after the write.
    EXPECT_EQ(result.state().volume, VolumeSnapshot(0.5625, false));
    EXPECT_EQ(ports.calls().back(), "systemVolume.setVolume(0.5625, 11)");
    EXPECT_EQ(ports.log->count("systemVolume.readVolume("), 1U);
    EXPECT_TRUE(result.state().diagnostics.empty());
}

TEST(ControllerCommands, FallbackStartsTheSoftwarePipelineWithTheSteppedVolume) {
    RecordingPorts ports;
    useDDCMonitor(ports);
    ports.ddcVolume->volume = VolumeSnapshot(0.5, false);
    // Distinctive levels, so that finding them in the state proves they were read from the
    // software port.
    ports.softwareVolume->levels = SoundLevelSnapshot(0.1, 0.2, 0.3, 0.4, false);
    const EQProfile night = EQProfile::defaultProfile().selectingPreset(EQPresetName::night);
    // Stored under the output's uid, where the fallback has to find it.
    ports.eqProfileStore->store.saveProfile(night, "uid-hdmi");
    KelvaneController controller = ports.makeController();
    // Makes only the writes fail. Reads still work, so the command starts out in hardware mode.
    ports.ddcVolume->failWith("setVolume", ddcError);
    ports.clearLog();

    const VolumeCommandResult result = controller.handle(VolumeCommand::stepUp());
    const std::vector<std::string> calls = ports.calls();
    ASSERT_GE(calls.size(), 4U);
    // Only the last four calls are pinned; the refresh before them may change freely. The hardware
    // write comes first, then the availability check, then the same stepped volume goes to
    // software, and the levels are read last.
    EXPECT_THAT(std::vector<std::string>(calls.end() - 4, calls.end()),
                ElementsAre("ddcVolume.setVolume(0.5625, 7)", "softwareVolume.isAvailable(42)",
                            "softwareVolume.setVolume(0.5625, 42)", "softwareVolume.readLevels(42)"));

    const KelvaneState& state = result.state();
    EXPECT_EQ(state.mode, ControlMode::softwareTap("42"));
    EXPECT_EQ(state.volume, VolumeSnapshot(0.5625, false));
    // The display stays the target even though its hardware volume is no longer in use.
    EXPECT_EQ(state.displayTarget, ddcDisplay());
    EXPECT_THAT(state.diagnostics, ElementsAre(C3));
    EXPECT_EQ(state.audioProcessing,
              (AudioProcessingState{night, SoundLevelSnapshot(0.1, 0.2, 0.3, 0.4, false),
                                    AudioProcessingDiagnostic::softwareAvailable, false, false}));
    EXPECT_TRUE(ports.softwareVolume->running);

    // Not remembered: the next refresh goes back to the monitor's hardware volume.
    EXPECT_FALSE(ports.eqProfileStore->store.softwareProcessingPreferred("uid-hdmi"));
    EXPECT_EQ(controller.refresh().mode, ControlMode::hardwareDDC("7"));
}

// While disabled, setLevel(0.2) must leave no trace. The sink is then muted at 0.7, and unmuting
// has to give 0.7; an answer of 0.2 would mean that the ignored command was remembered.
TEST(ControllerCommands, UncontrollableModeLeavesTheRememberedLevelAlone) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    ports.systemVolume->volume = VolumeSnapshot(0.7, false);
    KelvaneController controller = ports.makeController();
    static_cast<void>(controller.setEnabled(false));
    ports.clearLog();
    const VolumeCommandResult ignored = controller.handle(VolumeCommand::setLevel(0.2));
    EXPECT_EQ(ignored.ignoredReason(), R::kelvaneDisabled);
    // The prefix matches every call on that port, so it was not even read while disabled.
    EXPECT_EQ(ports.log->count("systemVolume."), 0U);

    ports.systemVolume->volume = VolumeSnapshot(0.7, true);
    static_cast<void>(controller.setEnabled(true));
    EXPECT_EQ(controller.handle(VolumeCommand::toggleMute()).state().volume, VolumeSnapshot(0.7, false));
}

// The counterpart to the test above: a command that reached the write and failed does change the
// remembered level.
TEST(ControllerCommands, FailedWriteStillChangesTheRememberedLevel) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    ports.systemVolume->volume = VolumeSnapshot(0.6, false);
    KelvaneController controller = ports.makeController();
    ports.systemVolume->failWith("setVolume", KelvaneError::commandFailed("Device busy."));
    static_cast<void>(controller.handle(VolumeCommand::setLevel(0.2)));
    ports.systemVolume->succeed("setVolume");
    // The port now reports mute at 0.6, so the two candidates differ: unmuting gives the
    // remembered 0.2, not the port's 0.6.
    ports.systemVolume->volume = VolumeSnapshot(0.6, true);
    EXPECT_EQ(controller.handle(VolumeCommand::setMuted(false)).state().volume, VolumeSnapshot(0.2, false));
}

TEST(ControllerCommands, EachCommandReplacesTheLastCommandDiagnostic) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    // Denied permission adds a lasting diagnostic of its own, which commands must leave in place.
    ports.permissions->permissions = PermissionState{P::denied};
    ports.systemVolume->failWith("setVolume", KelvaneError::commandFailed("Device busy."));
    KelvaneController controller = ports.makeController();
    static_cast<void>(controller.handle(VolumeCommand::stepUp()));
    const KelvaneState state = controller.handle(VolumeCommand::stepDown()).state();
    // One lasting entry and one from the last command. Two failed commands would make three if
    // they piled up.
    ASSERT_EQ(state.diagnostics.size(), 2U);
    EXPECT_EQ(state.diagnostics[0].code, DiagnosticCode::volumeKeysTaken);
    EXPECT_EQ(state.diagnostics[1], c2(R"(commandFailed("Device busy."))"));
    // A refresh drops the command's entry and keeps the lasting one.
    EXPECT_EQ(controller.refresh().diagnostics.size(), 1U);
}

// Software mode is where a needless restart would show, so this would catch a setEnabled that
// starts the pipeline without checking whether anything changed.
TEST(ControllerCommands, EnablingWhileEnabledOnlyRefreshes) {
    RecordingPorts ports;
    useSoftwareMonitor(ports);
    KelvaneController controller = ports.makeController();
    ports.clearLog();
    static_cast<void>(controller.setEnabled(true));
    EXPECT_EQ(ports.log->count("softwareVolume.stopAll("), 0U);
    EXPECT_EQ(ports.log->count("softwareVolume.setVolume("), 0U);
    // The first call after setEnabled is already the refresh.
    EXPECT_EQ(ports.calls().front(), "audioDevices.defaultOutputDevice()");
}

TEST(ControllerCommands, DisablingStopsEveryPipelineBeforeRefreshing) {
    RecordingPorts ports;
    useSoftwareMonitor(ports);
    KelvaneController controller = ports.makeController();
    // Set by hand, as no command has started the pipeline in this test.
    ports.softwareVolume->running = true;
    ports.clearLog();
    const KelvaneState state = controller.setEnabled(false);
    // Stopping comes first, so no pipeline is still running while the refresh looks at the
    // devices.
    EXPECT_EQ(ports.calls().at(0), "softwareVolume.stopAll()");
    EXPECT_EQ(ports.calls().at(1), "audioDevices.defaultOutputDevice()");
    EXPECT_FALSE(ports.softwareVolume->running);
    EXPECT_EQ(state.mode, ControlMode::disabled());

    ports.clearLog();
    // Already disabled, so there is nothing to stop a second time.
    static_cast<void>(controller.setEnabled(false));
    EXPECT_EQ(ports.log->count("softwareVolume.stopAll("), 0U);
}

TEST(ControllerCommands, EnablingRestartsTheSoftwarePipelineAtTheRefreshedVolume) {
    RecordingPorts ports;
    useSoftwareMonitor(ports);
    KelvaneController controller = ports.makeController();
    static_cast<void>(controller.setEnabled(false));
    // Changed while the controller is disabled, so 0.35 can reach the restart only through the
    // refresh that enabling does.
    ports.softwareVolume->volume = VolumeSnapshot(0.35, false);
    ports.clearLog();
    const KelvaneState state = controller.setEnabled(true);
    EXPECT_EQ(ports.calls().front(), "audioDevices.defaultOutputDevice()");
    // The write comes last because it needs the mode and volume that the refresh finds.
    EXPECT_EQ(ports.calls().back(), "softwareVolume.setVolume(0.35, 42)");
    EXPECT_TRUE(ports.softwareVolume->running);
    EXPECT_EQ(state.mode, ControlMode::softwareTap("42"));
    EXPECT_EQ(state.volume, VolumeSnapshot(0.35, false));
    EXPECT_TRUE(controller.isEnabled());
}

// Hardware mode needs no software pipeline, so enabling must not write to the software port.
TEST(ControllerCommands, EnablingOutsideSoftwareModeStartsNoPipeline) {
    RecordingPorts ports;
    useDDCMonitor(ports);
    KelvaneController controller = ports.makeController();
    static_cast<void>(controller.setEnabled(false));
    ports.clearLog();
    EXPECT_EQ(controller.setEnabled(true).mode, ControlMode::hardwareDDC("7"));
    EXPECT_EQ(ports.log->count("softwareVolume.setVolume("), 0U);
}

TEST(ControllerCommands, FailedRestartOnEnablingIsReported) {
    RecordingPorts ports;
    useSoftwareMonitor(ports);
    KelvaneController controller = ports.makeController();
    static_cast<void>(controller.setEnabled(false));
    // The quotes inside the message check that the error text escapes them, as the raw string
    // below shows.
    ports.softwareVolume->failWith("setVolume", KelvaneError::commandFailed("Tap \"busy\"."));
    const KelvaneState state = controller.setEnabled(true);
    ASSERT_FALSE(state.diagnostics.empty());
    EXPECT_EQ(state.diagnostics.back(),
              (DiagnosticIssue{DiagnosticCode::commandIgnored, DiagnosticSeverity::error,
                               "Software volume could not be restored after enabling Kelvane.",
                               R"(commandFailed("Tap \"busy\"."))"}));
    EXPECT_EQ(state, controller.state());
    // A failed restart is only reported; the switch itself stays on.
    EXPECT_TRUE(state.isEnabled);
}

// Checks both the switch and the mode after each toggle, since the mode must follow at once.
TEST(ControllerCommands, ToggleFlipsTheSwitch) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    KelvaneController controller = ports.makeController();
    EXPECT_EQ(controller.toggleEnabled().mode, ControlMode::disabled());
    EXPECT_FALSE(controller.isEnabled());
    EXPECT_EQ(controller.toggleEnabled().mode, ControlMode::systemVolume("11"));
    EXPECT_TRUE(controller.isEnabled());
}

TEST(ControllerCommands, ShutdownOnlyStopsThePipelines) {
    RecordingPorts ports;
    useSoftwareMonitor(ports);
    KelvaneController controller = ports.makeController();
    // Kept for comparison, because shutdown must not touch the state.
    const KelvaneState before = controller.state();
    ports.clearLog();
    controller.shutdown();
    // The whole log is compared, so a refresh or volume write during shutdown would fail here.
    EXPECT_THAT(ports.calls(), ElementsAre("softwareVolume.stopAll()"));
    EXPECT_EQ(controller.state(), before);
    EXPECT_TRUE(controller.isEnabled());
}

}  // namespace
}  // namespace kelvane::testing
