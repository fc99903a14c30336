/*
 * Pins how a control mode and its diagnostics are chosen from a device, a display, the
 * permissions, and the availability of and preference for software processing. A table runs every
 * row under three volume key permissions and compares both the mode and the ordered list of
 * issues. Separate tests cover buses that cannot be opened and a display that is unrelated to the
 * device. The selector gets all its inputs as arguments, so a single instance can serve the whole
 * table.
 */
#include "core/ModeSelector.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvane {
namespace {

const DiagnosticIssue M1{DiagnosticCode::noOutputDevice, DiagnosticSeverity::error, "No output device is selected.",
                         "Choose an audio output device in the sound settings."};
const DiagnosticIssue M2{DiagnosticCode::volumeKeysTaken, DiagnosticSeverity::warning,
                         "Keyboard volume keys cannot be captured yet.",
                         "Free the volume keys for Kelvane in the keyboard shortcut settings."};
// Shares its code, severity and suggestion with M6 and differs only in the message: this one
// belongs to software chosen by preference, M6 to software reached as a fallback. Comparing codes
// alone would not notice a mix-up.
const DiagnosticIssue M3{DiagnosticCode::softwareFallbackActive, DiagnosticSeverity::info,
                         "Software processing is active for this HDMI or DisplayPort output.",
                         "Kelvane is routing audio through its software processing pipeline."};
const DiagnosticIssue M5{DiagnosticCode::ddcUnavailable, DiagnosticSeverity::info,
                         "This display does not expose DDC/CI volume control.",
                         "Kelvane will try software volume instead."};
const DiagnosticIssue M6{DiagnosticCode::softwareFallbackActive, DiagnosticSeverity::info,
                         "Software volume fallback is active for this HDMI or DisplayPort output.",
                         "Kelvane is routing audio through its software processing pipeline."};
const DiagnosticIssue M7{DiagnosticCode::softwareFallbackUnavailable, DiagnosticSeverity::error,
                         "Software volume fallback is not available for this output.",
                         "Reconnect the display or choose another output device."};
const DiagnosticIssue M8{DiagnosticCode::commandIgnored, DiagnosticSeverity::error,
                         "This fixed-volume output is not an HDMI or DisplayPort monitor.",
                         "Choose a built-in, USB, Bluetooth, HDMI, or DisplayPort output."};

// The two middle values each lack one capability, to show that the hardware path needs both DDC
// and the volume command.
enum class Display { none, ddcWithoutVolume, volumeWithoutDDC, usable };

// The two flags are supportsDDC and then supportsVolumeCommand. The return after the switch covers
// values outside the enumerators, so no path leaves the function without a result.
std::optional<DisplayControlTarget> makeDisplay(Display display) {
    switch (display) {
    case Display::none:
        return std::nullopt;
    case Display::ddcWithoutVolume:
        return DisplayControlTarget{"7", "Studio", true, false};
    case Display::volumeWithoutDDC:
        return DisplayControlTarget{"7", "Studio", false, true};
    case Display::usable:
        return DisplayControlTarget{"7", "Studio", true, true};
    }
    return std::nullopt;
}

// Rows fill these fields by position, so the order must match the table. The two neighbouring
// booleans can be swapped without a compile error, which would silently test a different case.
struct SelectCase {
    std::string name;
    std::optional<AudioTransport> transport;  // absent: no device
    bool prefersSoftware;
    bool nativeVolume;
    Display display;
    bool softwareAvailable;
    ControlMode mode;
    std::vector<DiagnosticIssue> issues;  // without the volume keys' issue
};

using R = UnavailableReason;
using T = AudioTransport;
using P = PermissionStatus;

TEST(ModeSelector, DecisionTable) {
    // Device and display have different ids, 42 and 7, so an expected mode also proves which of
    // the two the id was taken from.
    const auto sys = ControlMode::systemVolume("42");
    const auto ddc = ControlMode::hardwareDDC("7");
    const auto tap = ControlMode::softwareTap("42");
    // Without a device nothing else counts. On HDMI and DisplayPort a software preference is
    // decided first and does not fall back: with no pipeline the result is unavailable, even
    // though native volume and DDC would both work. Without the preference the order is native
    // volume, a fully capable DDC display, software, then unavailable. Other transports use native
    // volume or are refused, whatever the preference, display or pipeline.
    const std::vector<SelectCase> cases{
        {"no device",
         std::nullopt,
         true,
         true,
         Display::usable,
         true,
         ControlMode::unavailable(R::noOutputDevice),
         {M1}},
        // HDMI/DP with the software preference
        {"preferred, no pipeline",
         T::hdmi,
         true,
         true,
         Display::usable,
         false,
         ControlMode::unavailable(R::softwareFallbackUnavailable),
         {M7}},
        {"preferred, pipeline", T::hdmi, true, true, Display::usable, true, tap, {M3}},
        {"preferred on DisplayPort", T::displayPort, true, false, Display::none, true, tap, {M3}},
        // HDMI/DP ladder
        {"native volume wins over DDC", T::hdmi, false, true, Display::usable, true, sys, {}},
        {"native volume without anything else", T::displayPort, false, true, Display::none, false, sys, {}},
        {"DDC display", T::hdmi, false, false, Display::usable, false, ddc, {}},
        {"DDC on DisplayPort", T::displayPort, false, false, Display::usable, true, ddc, {}},
        {"no DDC, no pipeline",
         T::hdmi,
         false,
         false,
         Display::none,
         false,
         ControlMode::unavailable(R::softwareFallbackUnavailable),
         {M5, M7}},
        {"DDC without volume command falls through",
         T::hdmi,
         false,
         false,
         Display::ddcWithoutVolume,
         true,
         tap,
         {M5, M6}},
        {"volume command without DDC falls through",
         T::hdmi,
         false,
         false,
         Display::volumeWithoutDDC,
         true,
         tap,
         {M5, M6}},
        {"no display falls through", T::displayPort, false, false, Display::none, true, tap, {M5, M6}},
        // other transports
        {"built-in", T::builtIn, false, true, Display::none, false, sys, {}},
        {"USB with preference and DDC display stays native", T::usb, true, true, Display::usable, true, sys, {}},
        {"fixed USB refused despite preference and pipeline",
         T::usb,
         true,
         false,
         Display::usable,
         true,
         ControlMode::unavailable(R::fixedVolumeDeviceUnsupported),
         {M8}},
        {"fixed Bluetooth",
         T::bluetooth,
         false,
         false,
         Display::none,
         false,
         ControlMode::unavailable(R::fixedVolumeDeviceUnsupported),
         {M8}},
        {"fixed AirPlay",
         T::airPlay,
         false,
         false,
         Display::none,
         true,
         ControlMode::unavailable(R::fixedVolumeDeviceUnsupported),
         {M8}},
        {"fixed aggregate",
         T::aggregate,
         false,
         false,
         Display::usable,
         true,
         ControlMode::unavailable(R::fixedVolumeDeviceUnsupported),
         {M8}},
        {"fixed unknown",
         T::unknown,
         false,
         false,
         Display::none,
         true,
         ControlMode::unavailable(R::fixedVolumeDeviceUnsupported),
         {M8}},
    };

    const ModeSelector selector;
    for (const auto& c : cases) {
        // The permission may add an issue but must never change the mode, so each row runs three
        // times against the same expected mode.
        for (const auto volumeKeys : {P::granted, P::denied, P::notDetermined}) {
            SCOPED_TRACE(c.name + ", volume keys " + std::string(rawValue(volumeKeys)));
            std::optional<AudioOutputDevice> device;
            if (c.transport) {
                device = AudioOutputDevice{"42", "Output", *c.transport, c.nativeVolume, std::string("uid-42")};
            }
            const PermissionState permissions{volumeKeys};

            std::vector<DiagnosticIssue> expected;
            // Denied and not yet determined count alike. With no device the key issue is left out,
            // so that row expects M1 alone under all three permissions.
            if (device && volumeKeys != P::granted) {
                expected.push_back(M2);
            }
            // The row's issues follow the key issue. The vectors are compared in order, so a
            // denied permission on the row without DDC or pipeline must give M2, M5, M7 in exactly
            // this sequence.
            expected.insert(expected.end(), c.issues.begin(), c.issues.end());

            const auto selection = selector.selectMode(device, makeDisplay(c.display), permissions,
                                                       c.softwareAvailable, c.prefersSoftware);
            EXPECT_EQ(selection.mode, c.mode);
            EXPECT_EQ(selection.diagnostics, expected);
        }
    }
}

// Buses that could not be opened are said to be the reason, with where to read
// how to open them; the path taken stays the same.
TEST(ModeSelector, UnreachableBusesAreNamedInsteadOfTheDisplay) {
    const AudioOutputDevice device{"42", "Monitor", AudioTransport::hdmi, false, std::nullopt};
    // Neither capability is reported, so without the flag set below this is an ordinary display
    // lacking DDC.
    DisplayControlTarget unreachable{"7", "Studio", false, false};
    unreachable.i2cAccessMissing = true;
    const DiagnosticIssue access{DiagnosticCode::i2cAccessMissing, DiagnosticSeverity::info,
                                 "Monitor hardware volume needs /dev/i2c-*, which is missing or not readable.",
                                 "See the README section \"Letting Kelvane reach your monitor (I2C access)\"."};
    // The last two arguments are software availability and the preference for it. With the
    // pipeline available and no preference, the selector reaches software as a fallback, hence M6
    // and not M3.
    const auto selection = ModeSelector().selectMode(device, unreachable, PermissionState::allGranted(), true, false);
    EXPECT_EQ(selection.mode, ControlMode::softwareTap("42"));
    // The access issue takes the place of M5 instead of joining it, and still comes before the
    // fallback issue.
    EXPECT_EQ(selection.diagnostics, (std::vector<DiagnosticIssue>{access, M6}));

    // Only the flag changes, so the return of M5 shows that the flag alone decides which
    // explanation is given.
    unreachable.i2cAccessMissing = false;
    EXPECT_EQ(ModeSelector().selectMode(device, unreachable, PermissionState::allGranted(), true, false).diagnostics,
              (std::vector<DiagnosticIssue>{M5, M6}));
}

TEST(ModeSelector, UsesWhateverDisplayItIsGiven) {
    const AudioOutputDevice device{"42", "Monitor", AudioTransport::hdmi, false, std::nullopt};
    // The id and name have nothing in common with the device. The selector does not check that the
    // two belong together, so the caller has to pass the matching display.
    const DisplayControlTarget unrelated{"900", "Another screen", true, true};
    // The device has no native volume and software is unavailable, so DDC is the only way left to
    // a usable mode, and it carries the display's id.
    const auto selection = ModeSelector().selectMode(device, unrelated, PermissionState::allGranted(), false, false);
    EXPECT_EQ(selection.mode, ControlMode::hardwareDDC("900"));
    EXPECT_TRUE(selection.diagnostics.empty());
}

}  // namespace
}  // namespace kelvane
