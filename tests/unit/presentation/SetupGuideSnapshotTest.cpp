/*
 * Pins the texts that SetupGuideSnapshot derives from a KelvaneState: the output, hardware and
 * software summaries, and the status and action title of the volume keys and software mode rows.
 * Each test keeps a table of states made with StateBuilder, constructs a snapshot from one state
 * at a time and compares its fields with exact strings. Nothing is shared between cases but
 * constants, so their order does not matter.
 */
#include "core/SetupGuideSnapshot.h"

#include "StateBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

using P = PermissionStatus;
using D = AudioProcessingDiagnostic;

// The three hardware texts: this one needs a display that accepts the volume command, the next
// covers a monitor output or display without it, and the last covers the remaining outputs.
const std::string ddcText = "This display exposes DDC/CI hardware volume.";
const std::string mayNotText = "This display may not expose DDC/CI volume.";
const std::string systemText = "Built-in, USB, Bluetooth, and AirPlay outputs use normal system volume.";

// Returns a copy of the temporary builder, so cases can chain further. The mode is still system
// volume here; a case that needs another one must set it itself.
StateBuilder hdmi() { return StateBuilder().output("Monitor Audio", AudioTransport::hdmi); }

TEST(SetupGuideSnapshot, OutputAndHardwareSummaries) {
    struct Case {
        std::string name;
        KelvaneState state;
        std::string output;
        std::string hardware;
    };
    // A display decides the hardware text even with no output present, as "display without output"
    // shows. Supporting DDC is not enough: with the flags true and false, the volume command is
    // missing and the text is the "may not" one. Without a display, an HDMI or DisplayPort
    // transport gives that same text.
    const std::vector<Case> cases{
        {"built-in", StateBuilder(), "Speakers - System volume", systemText},
        {"usable display", hdmi().display("Studio", true, true).mode(ControlMode::hardwareDDC("7")),
         "Monitor Audio - Monitor hardware", ddcText},
        {"DDC probe alone is not volume", hdmi().display("Studio", true, false).mode(ControlMode::softwareTap("42")),
         "Monitor Audio - Software volume", mayNotText},
        {"monitor without display", StateBuilder().output("Monitor Audio", AudioTransport::displayPort),
         "Monitor Audio - System volume", mayNotText},
        {"display without output",
         StateBuilder()
             .noOutput()
             .display("Studio", true, true)
             .mode(ControlMode::unavailable(UnavailableReason::noOutputDevice)),
         "No output - Unavailable", ddcText},
        {"nothing at all",
         StateBuilder().noOutput().mode(ControlMode::unavailable(UnavailableReason::noOutputDevice)),
         "No output - Unavailable", systemText},
        {"USB", StateBuilder().output("Headset", AudioTransport::usb), "Headset - System volume", systemText},
        {"disabled", StateBuilder().disabled(), "Speakers - Disabled", systemText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SetupGuideSnapshot snapshot(c.state);
        EXPECT_EQ(snapshot.outputSummary, c.output);
        EXPECT_EQ(snapshot.hardwareSummary, c.hardware);
    }
}

TEST(SetupGuideSnapshot, SoftwareSummaryByDiagnostic) {
    struct Case {
        D diagnostic;
        std::string summary;
    };
    // Only the diagnostic varies, on top of built-in speakers. An unknown diagnostic falls back to
    // the text for unsupported outputs.
    const std::vector<Case> cases{
        {D::softwareAvailable, "Software volume and EQ are available for this output."},
        {D::ddcHardwareMode, "EQ needs software mode; hardware volume can still be used without EQ."},
        {D::systemVolumeMode, "Software mode is not needed for this output."},
        {D::outputUnsupported, "Software mode is used only for supported HDMI/DisplayPort outputs."},
        {D::unknown, "Software mode is used only for supported HDMI/DisplayPort outputs."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.diagnostic));
        EXPECT_EQ(SetupGuideSnapshot(StateBuilder().processing(c.diagnostic)).softwareSummary, c.summary);
    }
}

TEST(SetupGuideSnapshot, VolumeKeysRow) {
    struct Case {
        P status;
        std::string text;
    };
    // A permission that was denied and one not yet asked for read the same; the action title does
    // not depend on the status.
    const std::vector<Case> cases{
        {P::granted, "Volume keys free, waiting for a key press"},
        {P::denied, "Needed for the volume keys"},
        {P::notDetermined, "Needed for the volume keys"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.status));
        const SetupGuideSnapshot snapshot(StateBuilder().volumeKeys(c.status));
        EXPECT_EQ(snapshot.volumeKeysStatus, c.text);
        EXPECT_EQ(snapshot.volumeKeysActionTitle, "Keyboard Shortcuts");
    }
}

TEST(SetupGuideSnapshot, SoftwareModeRow) {
    struct Case {
        std::string name;
        KelvaneState state;
        std::string status;
        std::string action;
    };
    // The transport is looked at before the diagnostic: built-in speakers with softwareAvailable
    // still read "Not needed". For a monitor the diagnostic makes the row "Active", though the
    // control mode here is still system volume. The action changes to "Try Software Mode" only in
    // the case that sets canSwitchToSoftware.
    const std::vector<Case> cases{
        {"no output", StateBuilder().noOutput().processing(D::softwareAvailable), "Not needed for this output",
         "Open Sound Settings"},
        {"built-in, even when available", StateBuilder().processing(D::softwareAvailable),
         "Not needed for this output", "Open Sound Settings"},
        {"monitor in software mode", hdmi().processing(D::softwareAvailable), "Active", "Open Sound Settings"},
        {"software not started", hdmi().processing(D::ddcHardwareMode).canSwitchToSoftware(),
         "Ready when software mode starts", "Try Software Mode"},
        {"no pipeline for this monitor", hdmi().processing(D::outputUnsupported), "Ready when software mode starts",
         "Open Sound Settings"},
        {"DisplayPort", StateBuilder().output("Monitor Audio", AudioTransport::displayPort),
         "Ready when software mode starts", "Open Sound Settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SetupGuideSnapshot snapshot(c.state);
        EXPECT_EQ(snapshot.softwareModeStatus, c.status);
        EXPECT_EQ(snapshot.softwareModeActionTitle, c.action);
    }
}

}  // namespace
}  // namespace kelvane
