/*
 * Checks how the controller edits, stores and applies equalizer profiles, and when it shows the
 * hint that a boost has lowered the preamp. An edit takes the profile stored for the current
 * output, transforms it, saves it under that output's key and, in software mode, pushes it to the
 * audio pipeline. The fake ports are shared between the test and the controller, so a test can
 * swap the device, seed the store or inject a failure between two calls. Stored profiles outlive a
 * controller, whereas the memory of having offered the hint belongs to one controller. Ports must
 * be seeded before the controller is built if its first refresh is to see the values.
 */
#include "fixtures/RecordingPorts.h"
#include "fixtures/SampleOutputs.h"

#include "core/OutputKey.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvane::testing {
namespace {


// Reduces a profile to its gains in band order, so that an expectation can be written as a short
// list such as 0, 0, 3, 0, 0.
std::vector<double> gains(const EQProfile& profile) {
    std::vector<double> result;
    for (const EQBand& band : profile.bands) {
        result.push_back(band.gainDB);
    }
    return result;
}

// Puts the controller into software mode: the HDMI output has no volume of its own here and the
// display offers no DDC/CI. Call it before makeController, because construction reads these ports.
void useSoftwareMonitor(RecordingPorts& ports) {
    ports.audioDevices->device = hdmiMonitor();
    ports.displays->display = displayWithoutDDC();
}

// Follows the hint through one controller's life and into a second one. The first boost at a
// preamp of 0 dB lowers the preamp to -2 dB and shows the hint; from then on this controller does
// not offer it afresh, not even on another output.
TEST(ControllerEqualizer, FirstBoostLowersThePreampAndShowsTheHintOncePerController) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    KelvaneController controller = ports.makeController();

    // Band 2 goes from 0 to 3 dB, which turns the flat preset into a custom one and takes the
    // preamp from 0 to -2 dB. The edited profile is already in the store when the call returns.
    const KelvaneState first = controller.updateEQBand(2, 3.0);
    EXPECT_EQ(gains(first.audioProcessing.profile), (std::vector<double>{0, 0, 3, 0, 0}));
    EXPECT_EQ(first.audioProcessing.profile.preampDB, -2.0);
    EXPECT_EQ(first.audioProcessing.profile.preset, EQPresetName::custom);
    EXPECT_TRUE(first.audioProcessing.boostHintVisible);
    EXPECT_EQ(ports.eqProfileStore->store.profile("uid-builtin"), first.audioProcessing.profile);

    // The same drag's next move keeps the hint up: it tells of the preamp just lowered.
    const KelvaneState second = controller.updateEQBand(2, 4.0);
    // The preamp stays at -2 dB and does not drop again to -4, because it is no longer at 0 when
    // the second edit arrives.
    EXPECT_EQ(gains(second.audioProcessing.profile), (std::vector<double>{0, 0, 4, 0, 0}));
    EXPECT_EQ(second.audioProcessing.profile.preampDB, -2.0);
    EXPECT_TRUE(second.audioProcessing.boostHintVisible);
    // Once dismissed it stays away.
    EXPECT_FALSE(controller.dismissEQBoostHint().audioProcessing.boostHintVisible);
    EXPECT_FALSE(controller.updateEQBand(2, 5.0).audioProcessing.boostHintVisible);

    // Another output at 0 dB: the hint was already offered during this run.
    ports.audioDevices->device = hdmiMonitorWithVolume();
    // No refresh is called after the device swap, so this also shows that an edit looks up the
    // current output itself. The new output starts from its own profile, and its preamp remains at
    // 0 dB because lowering it goes together with the offer of the hint.
    const KelvaneState other = controller.updateEQBand(0, 6.0);
    EXPECT_EQ(other.audioProcessing.profile.preampDB, 0.0);
    EXPECT_FALSE(other.audioProcessing.boostHintVisible);

    // A new run offers it again.
    KelvaneController restarted = ports.makeController();
    // The second controller uses the same ports and therefore the same store. The output's preamp
    // is still 0 dB from the edit above, so the condition for the hint is met again.
    EXPECT_TRUE(restarted.updateEQBand(1, 1.0).audioProcessing.boostHintVisible);
}

// A single edit of band 2 from a flat profile with the given preamp, with the hint and the preamp
// expected after it.
struct BoostCase {
    std::string name;
    double preamp;
    double gain;
    bool hint;
    double preampAfter;
};

// The offer needs two things at once: a requested gain above the present one and a preamp of
// exactly 0 dB. The comparison uses the requested value, so 0.2 counts as a boost although the
// band ends up at 0. A preamp of 1.5 or -0.5 dB is left as it was.
TEST(ControllerEqualizer, BoostHintRule) {
    const std::vector<BoostCase> cases{
        {"boost at 0 dB", 0.0, 3.0, true, -2.0},
        {"a boost that snaps to 0 counts as asked", 0.0, 0.2, true, -2.0},
        {"cut at 0 dB", 0.0, -3.0, false, 0.0},
        {"no change at 0 dB", 0.0, 0.0, false, 0.0},
        {"boost at a raised preamp", 1.5, 3.0, false, 1.5},
        {"boost at a lowered preamp", -0.5, 3.0, false, -0.5},
    };
    for (const BoostCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        RecordingPorts ports;
        ports.audioDevices->device = builtInSpeakers();
        // Seeded through the store, not through an edit, so that the controller under test has had
        // no operation before the one being judged.
        ports.eqProfileStore->store.saveProfile(EQProfile::defaultProfile().settingPreamp(testCase.preamp),
                                                "uid-builtin");
        KelvaneController controller = ports.makeController();
        const KelvaneState state = controller.updateEQBand(2, testCase.gain);
        EXPECT_EQ(state.audioProcessing.boostHintVisible, testCase.hint);
        EXPECT_EQ(state.audioProcessing.profile.preampDB, testCase.preampAfter);
        if (!testCase.hint) {
            // Not offered, so still available for the next boost at 0 dB.
            static_cast<void>(controller.updateEQPreamp(0.0));
            // Band 3 is still flat, so asking for 2 dB is a boost, and the preamp has just been
            // set to 0 dB. A controller that had marked the hint as used in the first edit would
            // fail here.
            EXPECT_TRUE(controller.updateEQBand(3, 2.0).audioProcessing.boostHintVisible);
        }
    }
}

// A plain refresh carries the visible hint over into the new state. Disabling drops it, and
// enabling again does not bring it back.
TEST(ControllerEqualizer, HintSurvivesAnEnabledRefreshOnly) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    KelvaneController controller = ports.makeController();
    ASSERT_TRUE(controller.updateEQBand(2, 3.0).audioProcessing.boostHintVisible);
    EXPECT_TRUE(controller.refresh().audioProcessing.boostHintVisible);
    EXPECT_FALSE(controller.setEnabled(false).audioProcessing.boostHintVisible);
    EXPECT_FALSE(controller.setEnabled(true).audioProcessing.boostHintVisible);
}

// Wraps one controller call so that the table can run different operations against the same
// starting state.
struct ClearingCase {
    std::string name;
    std::function<KelvaneState(KelvaneController&)> operation;
};

// Each case starts from a controller that is showing the hint for band 2. An edit of band 4
// belongs to this list, since the hint stays up only while the same band is being moved.
TEST(ControllerEqualizer, EveryOtherOperationClearsTheHint) {
    const std::vector<ClearingCase> cases{
        {"setEQEnabled", [](KelvaneController& c) { return c.setEQEnabled(true); }},
        {"selectEQPreset", [](KelvaneController& c) { return c.selectEQPreset(EQPresetName::music); }},
        {"updateEQPreamp", [](KelvaneController& c) { return c.updateEQPreamp(-4.0); }},
        {"resetEQProfile", [](KelvaneController& c) { return c.resetEQProfile(); }},
        {"an edit of another band", [](KelvaneController& c) { return c.updateEQBand(4, 5.0); }},
        {"dismissEQBoostHint", [](KelvaneController& c) { return c.dismissEQBoostHint(); }},
        {"switchCurrentOutputToSoftwareProcessing",
         [](KelvaneController& c) { return c.switchCurrentOutputToSoftwareProcessing(); }},
    };
    for (const ClearingCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        RecordingPorts ports;
        ports.audioDevices->device = hdmiMonitor();
        // DDC/CI control keeps the output out of software mode at first, which gives the case that
        // switches to software processing a real change to make.
        ports.displays->display = ddcDisplay();
        KelvaneController controller = ports.makeController();
        ASSERT_TRUE(controller.updateEQBand(2, 3.0).audioProcessing.boostHintVisible);
        const KelvaneState state = testCase.operation(controller);
        EXPECT_FALSE(state.audioProcessing.boostHintVisible);
        // The returned state must be the one the controller keeps; otherwise the hint could
        // reappear when the state is next read.
        EXPECT_EQ(state, controller.state());
    }
}

// Dismissing changes what is shown, not the sound: the profile, with its preamp of -2 dB, stays as
// the boost left it, both in the state and in the store.
TEST(ControllerEqualizer, DismissingTheHintKeepsTheLoweredPreampAndTouchesNoPort) {
    RecordingPorts ports;
    useSoftwareMonitor(ports);
    KelvaneController controller = ports.makeController();
    const EQProfile boosted = controller.updateEQBand(2, 3.0).audioProcessing.profile;
    // Drops the calls made by construction and by the boost, so that what remains below comes from
    // the dismissal alone.
    ports.clearLog();

    const KelvaneState state = controller.dismissEQBoostHint();
    EXPECT_FALSE(state.audioProcessing.boostHintVisible);
    EXPECT_EQ(state.audioProcessing.profile, boosted);
    EXPECT_EQ(state.audioProcessing.profile.preampDB, -2.0);
    EXPECT_EQ(ports.eqProfileStore->store.profile("uid-hdmi"), boosted);
    // No refresh, no save, no push: only the meters of the recomputed equalizer state.
    EXPECT_THAT(ports.calls(), ::testing::ElementsAre("softwareVolume.readLevels(42)"));
    // Band 1 is still flat, so this is a boost, but the preamp is at -2 dB and the hint has
    // already been offered.
    EXPECT_FALSE(controller.updateEQBand(1, 2.0).audioProcessing.boostHintVisible);
}

// Reading the levels is a narrow update: no device lookup, no volume read and no profile access.
// In system volume mode it asks no port at all and reports zero levels.
TEST(ControllerEqualizer, RefreshingTheLevelsAsksOnlyTheMeters) {
    struct Case {
        std::string name;
        bool software;
        std::vector<std::string> calls;
        SoundLevelSnapshot expected;
    };
    const SoundLevelSnapshot playing(0.5, 0.25, 0.75, 0.5, true);
    const std::vector<Case> cases{
        {"an output in software mode", true, {"softwareVolume.readLevels(42)"}, playing},
        {"an output with its own volume", false, {}, SoundLevelSnapshot::zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPorts ports;
        if (c.software) {
            useSoftwareMonitor(ports);
        } else {
            ports.audioDevices->device = builtInSpeakers();
        }
        KelvaneController controller = ports.makeController();
        // Taken as the baseline before the meters change. The test then replaces just the levels
        // in this copy, so the full comparison catches an update that alters another field.
        KelvaneState expected = controller.refresh();
        ports.softwareVolume->levels = playing;
        ports.clearLog();

        const KelvaneState state = controller.refreshLevels();
        EXPECT_EQ(ports.calls(), c.calls);
        expected.audioProcessing.levels = c.expected;
        EXPECT_EQ(state, expected) << "nothing else changes";
        EXPECT_EQ(controller.state(), state);
    }
}

// One edit applied to a common starting profile, with the whole profile expected afterwards.
struct TransformCase {
    std::string name;
    std::function<KelvaneState(KelvaneController&)> operation;
    EQProfile expected;
};

// Every operation is checked twice, in the returned state and in the store, so an edit that was
// shown but not saved would fail. Out-of-range input is clamped: a gain of -12.6 dB becomes -12,
// and a preamp of 9 dB becomes 6.
TEST(ControllerEqualizer, OperationsEditTheCurrentProfile) {
    // Without explicit bands the profile takes those of its preset, which is why the custom case
    // expects the music gains. Being enabled, non-flat and at -2 dB, this start makes it visible
    // when an operation resets something it should have kept.
    const EQProfile start = EQProfile(true, EQPresetName::music, std::nullopt, -2.0);
    const std::vector<TransformCase> cases{
        {"disable", [](KelvaneController& c) { return c.setEQEnabled(false); },
         EQProfile(false, EQPresetName::music, std::nullopt, -2.0)},
        {"preset keeps the preamp", [](KelvaneController& c) { return c.selectEQPreset(EQPresetName::voice); },
         EQProfile(true, EQPresetName::voice, std::nullopt, -2.0)},
        {"custom keeps the gains", [](KelvaneController& c) { return c.selectEQPreset(EQPresetName::custom); },
         EQProfile(true, EQPresetName::custom, EQProfile::bandsForPreset(EQPresetName::music), -2.0)},
        {"band", [](KelvaneController& c) { return c.updateEQBand(4, -12.6); },
         EQProfile(true, EQPresetName::custom, EQProfile::bandsForPreset(EQPresetName::music), -2.0)
             .settingBand(4, -12.0)},
        {"unknown band still turns custom", [](KelvaneController& c) { return c.updateEQBand(9, 3.0); },
         EQProfile(true, EQPresetName::custom, EQProfile::bandsForPreset(EQPresetName::music), -2.0)},
        {"preamp keeps the preset", [](KelvaneController& c) { return c.updateEQPreamp(9.0); },
         EQProfile(true, EQPresetName::music, std::nullopt, 6.0)},
        {"reset keeps enabled", [](KelvaneController& c) { return c.resetEQProfile(); },
         EQProfile(true, EQPresetName::flat, std::nullopt, 0.0)},
    };
    for (const TransformCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        RecordingPorts ports;
        ports.audioDevices->device = builtInSpeakers();
        ports.eqProfileStore->store.saveProfile(start, "uid-builtin");
        KelvaneController controller = ports.makeController();
        EXPECT_EQ(testCase.operation(controller).audioProcessing.profile, testCase.expected);
        EXPECT_EQ(ports.eqProfileStore->store.profile("uid-builtin"), testCase.expected);
    }
}

// Loading leaves a stored profile as it is; the next edit brings it into shape. The preamp of 20
// dB is thus shown at first and becomes 6 dB once a preset is selected.
TEST(ControllerEqualizer, AnUnnormalisedStoredProfileIsNormalisedByTheNextEdit) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    // The fields are assigned directly because this leaves the out-of-range preamp and the
    // repeated band in place for the test.
    EQProfile stored;
    stored.preampDB = 20.0;
    stored.bands = {EQBand::defaults()[2], EQBand::defaults()[2]};
    stored.bands[0].gainDB = 7.3;
    ports.eqProfileStore->store.saveProfile(stored, "uid-builtin");
    KelvaneController controller = ports.makeController();
    ASSERT_EQ(controller.state().audioProcessing.profile.preampDB, 20.0);

    // Selecting custom keeps the existing gains, so the differences checked below come from
    // normalising and not from a preset.
    const EQProfile edited = controller.selectEQPreset(EQPresetName::custom).audioProcessing.profile;
    EXPECT_EQ(edited.preampDB, 6.0);
    // The first band with an id wins; the duplicate is dropped and the missing bands come back flat.
    std::vector<EQBand> expected = EQBand::defaults();
    // The stored 7.3 dB comes back as 7.5, the nearest half decibel. The duplicate had the default
    // gain, so letting it win would give a different result.
    expected[2] = expected[2].settingGain(7.5);
    EXPECT_EQ(edited.bands, expected);
}

// Switching back and forth between two outputs must bring back each one's own preset. The
// DisplayPort output is saved under its id, 44, while the built-in one uses its UID.
TEST(ControllerEqualizer, ProfilesAreKeptPerOutput) {
    RecordingPorts ports;
    ports.audioDevices->device = builtInSpeakers();
    KelvaneController controller = ports.makeController();
    static_cast<void>(controller.selectEQPreset(EQPresetName::movie));

    ports.audioDevices->device = displayPortMonitor();
    EXPECT_EQ(controller.refresh().audioProcessing.profile, EQProfile::defaultProfile());
    static_cast<void>(controller.selectEQPreset(EQPresetName::night));
    // The logged text holds the preset, the on/off flag, the preamp and the gains, followed by the
    // key. Choosing a preset does not enable the equalizer, so it still reads off.
    EXPECT_EQ(ports.log->callsStartingWith("eqProfileStore.saveProfile(").back(),
              "eqProfileStore.saveProfile(night off 0 dB [2 0 0 -1 -3], 44)");

    ports.audioDevices->device = builtInSpeakers();
    EXPECT_EQ(controller.refresh().audioProcessing.profile.preset, EQPresetName::movie);
    ports.audioDevices->device = displayPortMonitor();
    EXPECT_EQ(controller.refresh().audioProcessing.profile.preset, EQPresetName::night);
}

// One output setup, with the diagnostic it leads to and whether an edit should reach the software
// pipeline.
struct PushCase {
    std::string name;
    AudioOutputDevice device;
    std::optional<DisplayControlTarget> display;
    AudioProcessingDiagnostic diagnostic;
    bool pushed;
};

// Saving does not depend on the mode, so a profile edited under system or DDC/CI control is ready
// if the output later moves to software processing.
TEST(ControllerEqualizer, EditsAreSavedInEveryModeAndPushedOnlyInSoftwareMode) {
    const std::vector<PushCase> cases{
        {"software", hdmiMonitor(), displayWithoutDDC(), AudioProcessingDiagnostic::softwareAvailable, true},
        {"system volume", builtInSpeakers(), std::nullopt, AudioProcessingDiagnostic::systemVolumeMode, false},
        {"monitor hardware", hdmiMonitor(), ddcDisplay(), AudioProcessingDiagnostic::ddcHardwareMode, false},
    };
    for (const PushCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        RecordingPorts ports;
        ports.audioDevices->device = testCase.device;
        ports.displays->display = testCase.display;
        KelvaneController controller = ports.makeController();
        // Construction in software mode has pushed a profile already. Clearing the log makes the
        // two pushes expected below those of the edit call alone.
        ports.clearLog();
        const KelvaneState state = controller.setEQEnabled(true);
        const EQProfile expected = EQProfile::defaultProfile().settingEnabled(true);
        EXPECT_EQ(state.audioProcessing.diagnostic, testCase.diagnostic);
        EXPECT_EQ(ports.eqProfileStore->store.profile(outputKey(testCase.device)), expected);
        const std::vector<std::string> pushes = ports.log->callsStartingWith("softwareVolume.setEQProfile(");
        if (testCase.pushed) {
            ASSERT_EQ(pushes.size(), 2U);  // the refresh's, then the edit's
            EXPECT_EQ(pushes.back(), "softwareVolume.setEQProfile(flat on 0 dB [0 0 0 0 0], 42)");
            EXPECT_EQ(ports.softwareVolume->appliedProfile, expected);
        } else {
            EXPECT_TRUE(pushes.empty());
        }
    }
}

// The failure is injected after construction, so it hits the pushes of the edit. The new preset
// must survive in the state and the store, and the diagnostics must match those of an ordinary
// refresh.
TEST(ControllerEqualizer, AFailedPushIsDroppedAndTheProfileSavedAnyway) {
    RecordingPorts ports;
    useSoftwareMonitor(ports);
    KelvaneController controller = ports.makeController();
    ports.softwareVolume->failWith("setEQProfile", KelvaneError::commandFailed("Pipeline stopped."));
    const KelvaneState state = controller.selectEQPreset(EQPresetName::movie);
    EXPECT_EQ(state.audioProcessing.profile.preset, EQPresetName::movie);
    EXPECT_EQ(ports.eqProfileStore->store.profile("uid-hdmi"), state.audioProcessing.profile);
    EXPECT_EQ(state.diagnostics, controller.refresh().diagnostics);
}

// With no output there is no key to store under, so the edit stops before it touches the profile
// store. The one diagnostic left is that of the refresh without a device.
TEST(ControllerEqualizer, WithoutDeviceEditsDoNothing) {
    RecordingPorts ports;
    KelvaneController controller = ports.makeController();
    ports.clearLog();
    const KelvaneState state = controller.updateEQBand(2, 3.0);
    EXPECT_FALSE(state.audioProcessing.boostHintVisible);
    EXPECT_EQ(state.audioProcessing.profile, EQProfile::defaultProfile());
    EXPECT_EQ(ports.log->count("eqProfileStore."), 0U);
    EXPECT_EQ(state.diagnostics.size(), 1U);

    // The transform never ran, so the hint is still to be offered.
    ports.audioDevices->device = builtInSpeakers();
    EXPECT_TRUE(controller.updateEQBand(2, 3.0).audioProcessing.boostHintVisible);
}

// Disabling stops the pipeline from being driven, not the editing: the choice is stored for the
// output while no profile is pushed.
TEST(ControllerEqualizer, EditsWhileDisabledAreSavedButNotPushed) {
    RecordingPorts ports;
    useSoftwareMonitor(ports);
    KelvaneController controller = ports.makeController();
    static_cast<void>(controller.setEnabled(false));
    ports.clearLog();
    const KelvaneState state = controller.selectEQPreset(EQPresetName::voice);
    EXPECT_EQ(state.mode, ControlMode::disabled());
    EXPECT_EQ(ports.eqProfileStore->store.profile("uid-hdmi"), state.audioProcessing.profile);
    EXPECT_EQ(ports.log->count("softwareVolume.setEQProfile("), 0U);
}

}  // namespace
}  // namespace kelvane::testing
