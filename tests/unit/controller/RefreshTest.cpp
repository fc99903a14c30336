/*
 * Specifies what a controller refresh asks of its ports, in which order, and how the answers
 * become the published state. A refresh finds the output device, then its display and the
 * permissions, settles on a control mode, and reads the volume and equalizer data which that mode
 * calls for. Construction runs one refresh, and a disabled controller takes a shorter path. Failed
 * reads fall back to earlier or zero values, while the reducer separately remembers the last
 * audible level for unmuting. Most tests change the fakes after building the controller and
 * refresh again, so the order of arranging, building and clearing the log matters.
 */
#include "fixtures/RecordingPorts.h"
#include "fixtures/SampleOutputs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvane::testing {
namespace {

using ::testing::ElementsAreArray;
using D = AudioProcessingDiagnostic;
using P = PermissionStatus;

// One setup with the full sequence of port calls expected from a single refresh, arguments
// included. In the logged calls the number is the device id, except for ddcVolume, which is given
// the display's.
struct CallOrderCase {
    std::string name;
    std::function<void(RecordingPorts&)> arrange;
    bool enabled;
    std::vector<std::string> calls;
};

// The sequences are matched exactly, so an added, dropped or reordered query fails. They record
// which questions a mode may skip: system mode does not touch the meters, and a disabled refresh
// reads no volume.
TEST(ControllerRefresh, PortCallsInOrder) {
    const std::vector<CallOrderCase> cases{
        {"software mode: meters and the profile push instead of a second availability query",
         [](RecordingPorts& ports) {
             // An HDMI output with no usable DDC/CI ends in software mode. As it is already there,
             // no offer to switch has to be worked out, which saves the second availability query.
             ports.audioDevices->device = hdmiMonitor();
             ports.displays->display = displayWithoutDDC();
         },
         true,
         {"audioDevices.defaultOutputDevice()", "displays.displayTarget(42)", "permissions.currentPermissionState()",
          "softwareVolume.isAvailable(42)", "eqProfileStore.softwareProcessingPreferred(uid-hdmi)",
          "softwareVolume.readVolume(42)", "eqProfileStore.profile(uid-hdmi)", "softwareVolume.readLevels(42)",
          "softwareVolume.setEQProfile(flat off 0 dB [0 0 0 0 0], 42)"}},
        {"system mode on an HDMI output: a second availability query for the switch offer",
         [](RecordingPorts& ports) { ports.audioDevices->device = hdmiMonitorWithVolume(); },
         true,
         {"audioDevices.defaultOutputDevice()", "displays.displayTarget(43)", "permissions.currentPermissionState()",
          "softwareVolume.isAvailable(43)", "eqProfileStore.softwareProcessingPreferred(uid-tv)",
          "systemVolume.readVolume(43)", "eqProfileStore.profile(uid-tv)", "softwareVolume.isAvailable(43)"}},
        {"system mode on built-in speakers: no preference, no switch offer",
         [](RecordingPorts& ports) { ports.audioDevices->device = builtInSpeakers(); },
         true,
         {"audioDevices.defaultOutputDevice()", "displays.displayTarget(11)", "permissions.currentPermissionState()",
          "softwareVolume.isAvailable(11)", "systemVolume.readVolume(11)", "eqProfileStore.profile(uid-builtin)"}},
        {"DDC mode reads the display's volume",
         [](RecordingPorts& ports) {
             // The volume is read from display 7, not from audio device 42, because in this mode
             // the monitor itself holds the level.
             ports.audioDevices->device = hdmiMonitor();
             ports.displays->display = ddcDisplay();
         },
         true,
         {"audioDevices.defaultOutputDevice()", "displays.displayTarget(42)", "permissions.currentPermissionState()",
          "softwareVolume.isAvailable(42)", "eqProfileStore.softwareProcessingPreferred(uid-hdmi)",
          "ddcVolume.readVolume(7)", "eqProfileStore.profile(uid-hdmi)", "softwareVolume.isAvailable(42)"}},
        {"a DisplayPort output without UID is keyed by its id",
         [](RecordingPorts& ports) {
             // With the pipeline unavailable and no other control, the output is left without a
             // mode. No volume is read then, yet the profile is still loaded and the switch offer
             // still checked.
             ports.audioDevices->device = displayPortMonitor();
             ports.softwareVolume->available = false;
         },
         true,
         {"audioDevices.defaultOutputDevice()", "displays.displayTarget(44)", "permissions.currentPermissionState()",
          "softwareVolume.isAvailable(44)", "eqProfileStore.softwareProcessingPreferred(44)",
          "eqProfileStore.profile(44)", "softwareVolume.isAvailable(44)"}},
        {"no device: only the device and the permissions are asked",
         [](RecordingPorts&) {},
         true,
         {"audioDevices.defaultOutputDevice()", "permissions.currentPermissionState()"}},
        {"disabled on an HDMI output: the stored profile and the switch offer",
         [](RecordingPorts& ports) {
             // While disabled the mode is fixed, so availability is not needed to choose one. The
             // single availability query left in this sequence serves the switch offer.
             ports.audioDevices->device = hdmiMonitor();
             ports.displays->display = displayWithoutDDC();
         },
         false,
         {"audioDevices.defaultOutputDevice()", "displays.displayTarget(42)", "permissions.currentPermissionState()",
          "eqProfileStore.profile(uid-hdmi)", "softwareVolume.isAvailable(42)"}},
        {"disabled on built-in speakers",
         [](RecordingPorts& ports) { ports.audioDevices->device = builtInSpeakers(); },
         false,
         {"audioDevices.defaultOutputDevice()", "displays.displayTarget(11)", "permissions.currentPermissionState()",
          "eqProfileStore.profile(uid-builtin)"}},
        {"disabled without a device",
         [](RecordingPorts&) {},
         false,
         {"audioDevices.defaultOutputDevice()", "permissions.currentPermissionState()"}},
    };
    for (const CallOrderCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        RecordingPorts ports;
        testCase.arrange(ports);
        KelvaneController controller = ports.makeController();
        // A new controller starts enabled, so only the disabled cases need a call. It comes before
        // the log is cleared because it calls the ports too.
        if (!testCase.enabled) {
            static_cast<void>(controller.setEnabled(false));
        }
        ports.clearLog();
        const KelvaneState state = controller.refresh();
        EXPECT_THAT(ports.calls(), ElementsAreArray(testCase.calls));
        EXPECT_EQ(state, controller.state());
        EXPECT_EQ(state.isEnabled, testCase.enabled);
        // Ties the mode to the flag in both directions: a disabled controller must report the
        // disabled mode, and an enabled one must not.
        EXPECT_EQ(state.mode.kind() == ControlMode::Kind::disabled, !testCase.enabled);
    }
}

// Each pass leaves out one of the seven ports and passes the rest, so a null check forgotten for a
// single parameter shows up under its own index.
TEST(ControllerConstruction, RejectsAMissingPort) {
    for (int missing = 0; missing < 7; ++missing) {
        SCOPED_TRACE(missing);
        const RecordingPorts ports;
        // Returns null for the chosen position and the given port for the others. The generic
        // parameter lets one lambda serve all the port types, with the result converting to the
        // pointer type in question.
        const auto pick = [missing](int index, auto port) { return index == missing ? nullptr : port; };
        EXPECT_THROW(KelvaneController(pick(0, ports.audioDevices), pick(1, ports.displays),
                                       pick(2, ports.permissions), pick(3, ports.systemVolume),
                                       pick(4, ports.ddcVolume), pick(5, ports.softwareVolume),
                                       pick(6, ports.eqProfileStore), ModeSelector{}, VolumeReducer(0.0625),
                                       VolumeSnapshot::defaultAudible()),
                     std::invalid_argument);
    }
}

// The state is complete as soon as the constructor returns, without a call to refresh. Exactly one
// device query proves that construction does not do the work twice.
TEST(ControllerRefresh, ConstructionRefreshesOnce) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    ports.systemVolume->volume = VolumeSnapshot(0.8, false);
    const KelvaneController controller = ports.makeController();

    EXPECT_EQ(ports.log->count("audioDevices.defaultOutputDevice("), 1U);
    const KelvaneState state = controller.state();
    EXPECT_EQ(state.outputDevice, builtInSpeakers());
    EXPECT_EQ(state.mode, ControlMode::systemVolume("11"));
    EXPECT_EQ(state.volume, VolumeSnapshot(0.8, false));
    EXPECT_TRUE(state.isEnabled);
    EXPECT_TRUE(controller.isEnabled());
    EXPECT_TRUE(state.diagnostics.empty());
}

// The starting volume is merely a fallback. Here the first read fails, so 0.3 muted stays in the
// state; in the test above a successful read gave 0.8 instead.
TEST(ControllerRefresh, InitialVolumeSurvivesOnlyAFailedFirstRead) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    ports.systemVolume->failWith("readVolume", KelvaneError::commandFailed("Device busy."));
    const KelvaneController controller = ports.makeController(VolumeSnapshot(0.3, true));
    EXPECT_EQ(controller.state().volume, VolumeSnapshot(0.3, true));
}

// Without an output the display and the equalizer fall back to their empty states, but the
// permissions are still reported as read.
TEST(ControllerRefresh, WithoutDeviceEverythingIsUnavailable) {
    RecordingPorts ports;
    // Stored under the id of the built-in output. It must not turn up in the result, since with no
    // device there is no key to look it up by.
    ports.eqProfileStore->store.saveProfile(EQProfile::defaultProfile().selectingPreset(EQPresetName::movie), "11");
    ports.permissions->permissions = PermissionState{P::denied};
    const KelvaneState state = ports.makeController().refresh();

    EXPECT_EQ(state.outputDevice, std::nullopt);
    EXPECT_EQ(state.displayTarget, std::nullopt);
    EXPECT_EQ(state.permissions, (PermissionState{P::denied}));
    EXPECT_EQ(state.mode, ControlMode::unavailable(UnavailableReason::noOutputDevice));
    // The denied permission adds no diagnostic of its own here; the missing output is the one
    // issue reported.
    ASSERT_EQ(state.diagnostics.size(), 1U);
    EXPECT_EQ(state.diagnostics[0].code, DiagnosticCode::noOutputDevice);
    EXPECT_EQ(state.audioProcessing, AudioProcessingState::unavailable());
}

// The fake now holds 0.2, but reading it fails, so the state must stay at 0.7 from construction.
// Having two different values tells a kept volume from a fresh one.
TEST(ControllerRefresh, FailedVolumeReadKeepsThePreviousVolume) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    ports.systemVolume->volume = VolumeSnapshot(0.7, false);
    KelvaneController controller = ports.makeController();
    ports.systemVolume->volume = VolumeSnapshot(0.2, false);
    ports.systemVolume->failWith("readVolume", KelvaneError::unsupportedDevice());
    EXPECT_EQ(controller.refresh().volume, VolumeSnapshot(0.7, false));
}

// The remembered level is what an unmute returns to.
struct AudibleLevelCase {
    std::string name;
    VolumeSnapshot read;
    // The level after unmuting, which reveals what was remembered without looking into the
    // reducer.
    double unmutedLevel;
};

// The remembered level starts at 0.5. A read of 0, or of 0.6 while muted, leaves it there, so
// unmuting gives 0.5; an unmuted 0.6 replaces it.
TEST(ControllerRefresh, OnlyAnAudibleReadChangesTheRememberedLevel) {
    const std::vector<AudibleLevelCase> cases{
        {"silent unmuted read", VolumeSnapshot(0.0, false), 0.5},
        {"muted read", VolumeSnapshot(0.6, true), 0.5},
        {"audible read", VolumeSnapshot(0.6, false), 0.6},
    };
    for (const AudibleLevelCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        RecordingPorts ports;
        ports.audioDevices->device = builtInSpeakers();
        ports.systemVolume->volume = testCase.read;
        KelvaneController controller = ports.makeController(VolumeSnapshot::defaultAudible());
        const VolumeCommandResult result = controller.handle(VolumeCommand::setMuted(false));
        EXPECT_EQ(result.state().volume, VolumeSnapshot(testCase.unmutedLevel, false));
    }
}

// The memory is updated from the volume that ends up in the state, even if that volume was kept
// because a read failed. The remembered 0.2 of a refused write is thereby put right by the next
// refresh.
TEST(ControllerRefresh, RememberedLevelFollowsAnAudibleVolumeKeptFromTheLastState) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    ports.systemVolume->volume = VolumeSnapshot(0.6, false);
    KelvaneController controller = ports.makeController();
    // The reducer remembers 0.2 although the write fails and the state keeps 0.6.
    ports.systemVolume->failWith("setVolume", KelvaneError::commandFailed("Write refused."));
    static_cast<void>(controller.handle(VolumeCommand::setLevel(0.2)));
    ports.systemVolume->failWith("readVolume", KelvaneError::commandFailed("Read refused."));
    // The read fails, so the state keeps 0.6. As that is audible, it overwrites the remembered
    // 0.2.
    static_cast<void>(controller.refresh());
    // Writing has to work again, or the unmute below would be refused as well and prove nothing
    // about the remembered level.
    ports.systemVolume->succeed("setVolume");

    const VolumeCommandResult result = controller.handle(VolumeCommand::setMuted(false));
    EXPECT_EQ(result.state().volume, VolumeSnapshot(0.6, false));
}

// The failed read keeps the silent starting volume, so there has been no audible level to return
// to. Unmuting to 0 would leave the output silent, hence the result of one step, 0.0625.
TEST(ControllerRefresh, StartingSilentUnmutesToOneStep) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    ports.systemVolume->failWith("readVolume", KelvaneError::commandFailed("No volume."));
    KelvaneController controller = ports.makeController(VolumeSnapshot(0.0, true));
    EXPECT_EQ(controller.handle(VolumeCommand::toggleMute()).state().volume, VolumeSnapshot(0.0625, false));
}

// One combination of output, display, pipeline and enabled flag, with the mode, equalizer
// diagnostic and switch offer it should give.
struct ProcessingCase {
    std::string name;
    std::optional<AudioOutputDevice> device;
    std::optional<DisplayControlTarget> display;
    bool softwareAvailable;
    bool enabled;
    ControlMode::Kind mode;
    AudioProcessingDiagnostic diagnostic;
    bool canSwitch;
};

// The switch is offered for an HDMI or DisplayPort output that is not yet in software mode,
// provided the pipeline is available. This holds while disabled too. The fixed-volume USB output
// shows that an available pipeline alone is not enough to get software mode.
TEST(ControllerRefresh, EqualizerDiagnosticAndSwitchOffer) {
    using K = ControlMode::Kind;
    const std::vector<ProcessingCase> cases{
        {"no device", std::nullopt, std::nullopt, true, true, K::unavailable, D::outputUnsupported, false},
        {"built-in", builtInSpeakers(), std::nullopt, true, true, K::systemVolume, D::systemVolumeMode, false},
        {"fixed-volume USB", fixedVolumeUSB(), std::nullopt, true, true, K::unavailable, D::outputUnsupported, false},
        {"HDMI with volume", hdmiMonitorWithVolume(), std::nullopt, true, true, K::systemVolume, D::systemVolumeMode,
         true},
        {"HDMI with volume, no pipeline", hdmiMonitorWithVolume(), std::nullopt, false, true, K::systemVolume,
         D::systemVolumeMode, false},
        {"HDMI over DDC", hdmiMonitor(), ddcDisplay(), true, true, K::hardwareDDC, D::ddcHardwareMode, true},
        {"HDMI in software", hdmiMonitor(), displayWithoutDDC(), true, true, K::softwareTap, D::softwareAvailable,
         false},
        {"HDMI without pipeline", hdmiMonitor(), std::nullopt, false, true, K::unavailable, D::outputUnsupported,
         false},
        {"disabled HDMI", hdmiMonitor(), displayWithoutDDC(), true, false, K::disabled, D::outputUnsupported, true},
        {"disabled built-in", builtInSpeakers(), std::nullopt, true, false, K::disabled, D::outputUnsupported, false},
    };
    for (const ProcessingCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        RecordingPorts ports;
        ports.audioDevices->device = testCase.device;
        ports.displays->display = testCase.display;
        ports.softwareVolume->available = testCase.softwareAvailable;
        KelvaneController controller = ports.makeController();
        // Called for the enabled cases as well, although the controller is enabled already. The
        // call still returns the full state, so both kinds of case share one path.
        const KelvaneState state = controller.setEnabled(testCase.enabled);
        EXPECT_EQ(state.mode.kind(), testCase.mode);
        EXPECT_EQ(state.audioProcessing.diagnostic, testCase.diagnostic);
        EXPECT_EQ(state.audioProcessing.canSwitchToSoftware, testCase.canSwitch);
    }
}

// Covers three outcomes: levels passed through in software mode, zero levels when reading fails,
// and no read at all in system volume mode.
TEST(ControllerRefresh, MetersAreReadOnlyInSoftwareMode) {
    RecordingPorts ports;
    ports.audioDevices->device = hdmiMonitor();
    ports.softwareVolume->levels = SoundLevelSnapshot(0.25, 0.5, 0.75, 1.0, true);
    KelvaneController controller = ports.makeController();
    EXPECT_EQ(controller.refresh().audioProcessing.levels, SoundLevelSnapshot(0.25, 0.5, 0.75, 1.0, true));

    ports.softwareVolume->failWith("readLevels", KelvaneError::commandFailed("Meters gone."));
    EXPECT_EQ(controller.refresh().audioProcessing.levels, SoundLevelSnapshot::zero());

    // The injected failure must go first, because it would also give zero levels. With the fake
    // still holding non-zero levels, zero now means that the meters were left alone.
    ports.softwareVolume->succeedAll();
    ports.audioDevices->device = hdmiMonitorWithVolume();
    ports.clearLog();
    EXPECT_EQ(controller.refresh().audioProcessing.levels, SoundLevelSnapshot::zero());
    EXPECT_EQ(ports.log->count("softwareVolume.readLevels("), 0U);
}

// Each refresh in software mode sends the stored profile again, so the two pushes counted here are
// those of construction and of the explicit refresh.
TEST(ControllerRefresh, SoftwareModeResendsTheStoredProfileAndIgnoresItsFailure) {
    RecordingPorts ports;
    ports.audioDevices->device = hdmiMonitor();
    const EQProfile movie = EQProfile::defaultProfile().settingEnabled(true).selectingPreset(EQPresetName::movie);
    ports.eqProfileStore->store.saveProfile(movie, "uid-hdmi");
    KelvaneController controller = ports.makeController();
    const KelvaneState accepted = controller.refresh();
    EXPECT_EQ(ports.softwareVolume->appliedProfile, movie);
    EXPECT_EQ(ports.log->count("softwareVolume.setEQProfile("), 2U);

    ports.softwareVolume->failWith("setEQProfile", KelvaneError::commandFailed("Pipeline stopped."));
    // Comparing whole states shows that the refused push leaves no trace, neither a diagnostic nor
    // a changed profile.
    EXPECT_EQ(controller.refresh(), accepted);
}

// A refresh shows the profile unaltered, with its preamp of 20 dB and its single band, whether the
// controller is enabled or not. Correcting it is left to edits.
TEST(ControllerRefresh, StoredProfileIsShownAsStored) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    EQProfile loud;
    loud.preampDB = 20.0;
    loud.bands = {EQBand::defaults()[2]};
    ports.eqProfileStore->store.saveProfile(loud, "uid-builtin");
    KelvaneController controller = ports.makeController();
    EXPECT_EQ(controller.refresh().audioProcessing.profile, loud);
    EXPECT_EQ(controller.setEnabled(false).audioProcessing.profile, loud);
}

// Disabling clears what describes live operation, the meters and the diagnostics, but leaves the
// last known volume on show.
TEST(ControllerRefresh, DisabledRefreshClearsMetersAndDiagnosticsAndKeepsTheVolume) {
    RecordingPorts ports;
    ports.audioDevices->device = hdmiMonitor();
    ports.softwareVolume->volume = VolumeSnapshot(0.4, false);
    ports.softwareVolume->levels = SoundLevelSnapshot(0.5, 0.5, 0.5, 0.5, false);
    ports.permissions->permissions = PermissionState{P::denied};
    KelvaneController controller = ports.makeController();
    // Makes sure there is something to clear: the denied permission has produced a diagnostic,
    // without which the later check for none would pass trivially.
    ASSERT_FALSE(controller.state().diagnostics.empty());

    static_cast<void>(controller.setEnabled(false));
    // Changed after disabling, so a refresh that still read the volume would report 0.9 instead of
    // the kept 0.4.
    ports.softwareVolume->volume = VolumeSnapshot(0.9, false);
    const KelvaneState state = controller.refresh();
    EXPECT_EQ(state.mode, ControlMode::disabled());
    EXPECT_FALSE(state.isEnabled);
    EXPECT_FALSE(controller.isEnabled());
    EXPECT_TRUE(state.diagnostics.empty());
    EXPECT_EQ(state.volume, VolumeSnapshot(0.4, false));
    EXPECT_EQ(state.audioProcessing.levels, SoundLevelSnapshot::zero());
}

// Without a device a disabled refresh has no profile to load and keeps the one shown before.
// Enabling again takes the ordinary path for no device, which resets the profile to the default.
TEST(ControllerRefresh, DisabledWithoutDeviceKeepsTheShownProfile) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    const EQProfile voice = EQProfile::defaultProfile().selectingPreset(EQPresetName::voice);
    ports.eqProfileStore->store.saveProfile(voice, "uid-builtin");
    KelvaneController controller = ports.makeController();
    static_cast<void>(controller.setEnabled(false));
    ports.audioDevices->device = std::nullopt;
    EXPECT_EQ(controller.refresh().audioProcessing.profile, voice);
    static_cast<void>(controller.setEnabled(true));
    EXPECT_EQ(controller.state().audioProcessing.profile, EQProfile::defaultProfile());
}

// For built-in speakers a stored preference is neither consulted nor obeyed, and the mode stays
// system volume.
TEST(ControllerRefresh, PreferenceIsAskedOnlyForHDMIAndDisplayPort) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    ports.eqProfileStore->store.setSoftwareProcessingPreferred(true, "uid-builtin");
    KelvaneController controller = ports.makeController();
    EXPECT_EQ(controller.refresh().mode, ControlMode::systemVolume("11"));
    EXPECT_EQ(ports.log->count("eqProfileStore.softwareProcessingPreferred("), 0U);

    ports.audioDevices->device = hdmiMonitorWithVolume();
    // The same preference does count for this HDMI output: it moves to software mode although it
    // has a volume control of its own.
    ports.eqProfileStore->store.setSoftwareProcessingPreferred(true, "uid-tv");
    EXPECT_EQ(controller.refresh().mode, ControlMode::softwareTap("43"));
}

}  // namespace
}  // namespace kelvane::testing
