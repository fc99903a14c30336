/*
 * Checks the record the dial is drawn from, which is computed from one application state in the
 * constructor. Each test builds states with StateBuilder, makes a snapshot and compares a group of
 * fields: status and control, output name, the DDC banner and the equalizer. The last test
 * compares a whole record at once. The fields are derived together but follow separate rules, so
 * one input such as the disabled flag can change several of them.
 */
#include "core/GlassDialSnapshot.h"

#include "StateBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using P = PermissionStatus;
using S = DiagnosticSeverity;
using D = AudioProcessingDiagnostic;

TEST(GlassDialSnapshot, StatusAndControl) {
    struct Case {
        std::string name;
        KelvaneState state;
        std::string title;
        std::string symbol;
        std::string modeLabel;
        GlassDialModeKind kind;
        bool muted;
        bool enabled;
        bool controllable;
        std::optional<std::string> diagnostic;
    };
    // Muted and off are kept apart. A disabled state shows "Off" with the plain speaker icon even
    // when muted, while isMuted stays true, and its error is not shown as the diagnostic. The mode
    // label follows the mode that is set, so a state switched off in hardware mode still reads
    // "Monitor hardware". A level of 0% without mute keeps the sound wave icon. Of two issues, the
    // error wins over the info added before it.
    const std::vector<Case> cases{
        {"system volume", StateBuilder().volume(0.125), "13%", "speaker.wave.2.fill", "System volume",
         GlassDialModeKind::system, false, true, true, std::nullopt},
        {"muted keeps its icon apart", StateBuilder().volume(0.3, true), "Muted", "speaker.slash.fill",
         "System volume", GlassDialModeKind::system, true, true, true, std::nullopt},
        {"disabled with errors and the keys taken",
         StateBuilder().disabled().volume(0.3, true).volumeKeys(P::denied).issue(DiagnosticCode::noOutputDevice,
                                                                                 S::error, "No output."),
         "Off", "speaker.fill", "Disabled", GlassDialModeKind::disabled, true, false, false, std::nullopt},
        {"switched off while a mode is still set", StateBuilder().disabled().mode(ControlMode::hardwareDDC("7")),
         "Off", "speaker.fill", "Monitor hardware", GlassDialModeKind::hardware, false, false, false, std::nullopt},
        {"unavailable is not controllable",
         StateBuilder()
             .mode(ControlMode::unavailable(UnavailableReason::softwareFallbackUnavailable))
             .issue(DiagnosticCode::ddcUnavailable, S::info, "No DDC.")
             .issue(DiagnosticCode::softwareFallbackUnavailable, S::error, "No fallback."),
         "50%", "speaker.wave.2.fill", "Unavailable", GlassDialModeKind::unavailable, false, true, false,
         "No fallback."},
        {"software volume", StateBuilder().mode(ControlMode::softwareTap("42")).volume(0.0), "0%",
         "speaker.wave.2.fill", "Software volume", GlassDialModeKind::software, false, true, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GlassDialSnapshot snapshot(c.state);
        EXPECT_EQ(snapshot.statusTitle, c.title);
        EXPECT_EQ(snapshot.statusSymbolName, c.symbol);
        EXPECT_EQ(snapshot.modeLabel, c.modeLabel);
        EXPECT_EQ(snapshot.modeKind, c.kind);
        EXPECT_EQ(snapshot.isMuted, c.muted);
        EXPECT_EQ(snapshot.isEnabled, c.enabled);
        EXPECT_EQ(snapshot.isControllable, c.controllable);
        EXPECT_EQ(snapshot.primaryDiagnostic, c.diagnostic);
    }
}

TEST(GlassDialSnapshot, OutputNameFallsBackToTheDisplay) {
    struct Case {
        std::string name;
        KelvaneState state;
        std::string outputName;
    };
    // The display only lends its name when there is no output, and it does so even if it lacks the
    // volume command.
    const std::vector<Case> cases{
        {"output wins over display",
         StateBuilder().output("Monitor Audio", AudioTransport::hdmi).display("Studio", true, true), "Monitor Audio"},
        {"display without output", StateBuilder().noOutput().display("Studio", true, false), "Studio"},
        {"neither", StateBuilder().noOutput(), "No Output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GlassDialSnapshot(c.state).outputName, c.outputName);
    }
}

TEST(GlassDialSnapshot, DDCAvailabilityAndBanner) {
    // Each call returns a new builder, and the two helpers below take theirs by value, so what one
    // case changes cannot reach another.
    const auto hdmi = [] { return StateBuilder().output("Monitor Audio", AudioTransport::hdmi); };
    const auto ddcIssue = [](StateBuilder builder) {
        return builder.issue(DiagnosticCode::ddcUnavailable, S::info, "No DDC.");
    };
    const auto accessIssue = [](StateBuilder builder) {
        return builder.issue(DiagnosticCode::i2cAccessMissing, S::info, "No access.");
    };
    const std::string noDDC = "Display has no DDC/CI - using software volume";
    const std::string noAccess = "No access to /dev/i2c-* - using software volume";
    struct Case {
        std::string name;
        KelvaneState state;
        bool ddcAvailable;
        bool banner;
        std::string bannerText;
    };
    // The banner needs three things together: processing switched on, software volume as the mode,
    // and an issue that says why DDC is not used. Taking away one of them hides it, as the
    // hardware, system volume and disabled cases show. Availability is judged apart from this, by
    // the display's volume command alone. The text is filled in even while the banner is hidden,
    // and only the missing I2C access changes it.
    const std::vector<Case> cases{
        {"no display", hdmi(), false, false, noDDC},
        {"DDC without the volume command", hdmi().display("Studio", true, false), false, false, noDDC},
        {"volume command counts alone", hdmi().display("Studio", false, true), true, false, noDDC},
        {"usable display", hdmi().display("Studio", true, true).mode(ControlMode::hardwareDDC("7")), true, false,
         noDDC},
        {"software replaced DDC",
         ddcIssue(hdmi().display("Studio", true, false).mode(ControlMode::softwareTap("42"))), false, true, noDDC},
        {"no access to the I2C bus says so",
         accessIssue(hdmi().display("Studio", true, false).mode(ControlMode::softwareTap("42"))), false, true,
         noAccess},
        {"software without the DDC issue", hdmi().mode(ControlMode::softwareTap("42")), false, false, noDDC},
        {"hardware mode hides the banner", ddcIssue(hdmi().mode(ControlMode::hardwareDDC("7"))), false, false, noDDC},
        {"system volume hides the banner", ddcIssue(hdmi()), false, false, noDDC},
        {"disabled hides the banner", ddcIssue(hdmi().disabled().mode(ControlMode::softwareTap("42"))), false, false,
         noDDC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GlassDialSnapshot snapshot(c.state);
        EXPECT_EQ(snapshot.ddcAvailable, c.ddcAvailable);
        EXPECT_EQ(snapshot.showsDDCBanner, c.banner);
        EXPECT_EQ(snapshot.ddcBannerText, c.bannerText);
    }
}

TEST(GlassDialSnapshot, EqualizerFields) {
    struct Case {
        std::string name;
        D diagnostic;
        bool profileEnabled;
        EQPresetName preset;
        bool canSwitch;
        bool eqEnabled;
        bool eqAvailable;
        std::string presetName;
        std::string chip;
        std::string reason;
    };
    // The equalizer counts as enabled only if the profile is on and software processing is
    // available, so hardware mode gives false for a profile that is on. The chip shows "-" when
    // unavailable, "Off" when available but switched off, and the preset name otherwise. The
    // preset name itself is kept in all cases. The reason is empty exactly when the equalizer is
    // available, and the switch flag is passed through even for an unknown mode.
    const std::vector<Case> cases{
        {"available and on", D::softwareAvailable, true, EQPresetName::movie, false, true, true, "Movie", "Movie",
         ""},
        {"available and off", D::softwareAvailable, false, EQPresetName::voice, false, false, true, "Voice", "Off",
         ""},
        {"hardware mode keeps the preset name", D::ddcHardwareMode, true, EQPresetName::music, true, false, false,
         "Music", "-", "DDC/CI hardware mode"},
        {"system volume", D::systemVolumeMode, false, EQPresetName::flat, false, false, false, "Flat", "-",
         "system volume mode"},
        {"unsupported", D::outputUnsupported, true, EQPresetName::custom, false, false, false, "Custom", "-",
         "the current output does not support software processing"},
        {"unknown", D::unknown, false, EQPresetName::flat, true, false, false, "Flat", "-", "an unknown mode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GlassDialSnapshot snapshot(
            StateBuilder().processing(c.diagnostic).eq(c.profileEnabled, c.preset).canSwitchToSoftware(c.canSwitch));
        EXPECT_EQ(snapshot.eqEnabled, c.eqEnabled);
        EXPECT_EQ(snapshot.eqAvailable, c.eqAvailable);
        EXPECT_EQ(snapshot.eqCanSwitchToSoftware, c.canSwitch);
        EXPECT_EQ(snapshot.eqPresetName, c.presetName);
        EXPECT_EQ(snapshot.eqChipSubtitle, c.chip);
        EXPECT_EQ(snapshot.eqUnavailableReason, c.reason);
    }
}

// One full record, so a field filled from the wrong source shows.
TEST(GlassDialSnapshot, WholeRecordForSoftwareVolumeOnAMonitor) {
    // The output and display names differ, so that a name taken from the wrong one shows up in the
    // comparison.
    auto state = StateBuilder()
                     .output("Monitor Audio", AudioTransport::displayPort)
                     .display("Studio", true, false)
                     .mode(ControlMode::softwareTap("42"))
                     .volume(0.625)
                     .processing(D::softwareAvailable)
                     .issue(DiagnosticCode::ddcUnavailable, S::info, "No DDC.")
                     .issue(DiagnosticCode::softwareFallbackActive, S::info, "Fallback active.")
                     .build();
    // Changing a band by hand turns the preset from voice into custom, which is why "Custom" is
    // expected below for both the preset name and the chip.
    state.audioProcessing.profile = EQProfile(true, EQPresetName::voice, std::nullopt, -1.5).settingBand(1, 3.0);
    // The four levels are all different, so two swapped fields would make the comparison fail.
    state.audioProcessing.levels = SoundLevelSnapshot(0.2, 0.3, 0.4, 0.5, true);
    state.audioProcessing.boostHintVisible = true;
    state.audioProcessing.canSwitchToSoftware = false;

    GlassDialSnapshot expected;
    expected.statusTitle = "63%";
    expected.statusSymbolName = "speaker.wave.2.fill";
    expected.outputName = "Monitor Audio";
    expected.modeLabel = "Software volume";
    expected.modeKind = GlassDialModeKind::software;
    // 0.625 is 62.5 percent and is exact in binary, so this is a true tie: it must round up to 63,
    // where rounding to even would give 62. The title has to show the same number.
    expected.levelPercent = 63;
    expected.isMuted = false;
    expected.isEnabled = true;
    expected.isControllable = true;
    expected.ddcAvailable = false;
    expected.showsDDCBanner = true;
    expected.ddcBannerText = "Display has no DDC/CI - using software volume";
    // Both issues are infos, so severity does not decide between them, and the one added first is
    // expected.
    expected.primaryDiagnostic = "No DDC.";
    expected.eqEnabled = true;
    expected.eqAvailable = true;
    expected.eqCanSwitchToSoftware = false;
    expected.eqPresetName = "Custom";
    expected.eqChipSubtitle = "Custom";
    expected.eqUnavailableReason = "";
    expected.eqProfile = state.audioProcessing.profile;
    expected.eqLevels = SoundLevelSnapshot(0.2, 0.3, 0.4, 0.5, true);
    expected.eqBoostHintVisible = true;

    EXPECT_EQ(GlassDialSnapshot(state), expected);
}

}  // namespace
}  // namespace kelvane
