/*
 * Pins the exact text of the diagnostics export, first on hand-built issues and then through a
 * controller. One issue becomes one line, and a list of issues becomes lines joined by line feeds.
 * The controller test sets up fake ports, builds a controller on them, runs an operation where the
 * scenario needs one and compares the whole exported text. Since full strings are compared, a
 * change of wording, order or code name breaks these tests. The ports' call log shows in addition
 * that exporting works from the state the controller already holds.
 */
#include "fixtures/RecordingPorts.h"
#include "fixtures/SampleOutputs.h"

#include "core/DiagnosticsExport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvane::testing {
namespace {

using P = PermissionStatus;

// A line is built from the severity in brackets, the code name, a colon and the message, followed
// by the suggestion if there is one. It is the presence of the optional that decides, not its
// length, so nullopt ends the line right after the message.
TEST(DiagnosticsExport, LineFormat) {
    EXPECT_EQ(
        diagnosticExportLine(DiagnosticIssue{DiagnosticCode::volumeKeysTaken, DiagnosticSeverity::warning,
                                             "Keyboard volume keys cannot be captured yet.",
                                             "Free the volume keys for Kelvane in the keyboard shortcut settings."}),
        "[warning] volumeKeysTaken: Keyboard volume keys cannot be captured yet. "
        "Suggestion: Free the volume keys for Kelvane in the keyboard shortcut settings.");
    EXPECT_EQ(diagnosticExportLine(DiagnosticIssue{DiagnosticCode::commandIgnored, DiagnosticSeverity::error,
                                                   "Volume command failed.", std::nullopt}),
              "[error] commandIgnored: Volume command failed.");
    // An empty suggestion is still a suggestion.
    EXPECT_EQ(diagnosticExportLine(
                  DiagnosticIssue{DiagnosticCode::ddcUnavailable, DiagnosticSeverity::info, "No DDC.", ""}),
              "[info] ddcUnavailable: No DDC. Suggestion: ");
}

// The line feed goes between entries, so an empty list gives an empty string and a single issue
// gives its bare line. Passing the first issue twice around the second shows that duplicates are
// kept and that the input order stands, with no sorting by severity or code.
TEST(DiagnosticsExport, LinesAreJoinedWithoutATrailingLineFeed) {
    const DiagnosticIssue first{DiagnosticCode::noOutputDevice, DiagnosticSeverity::error, "One.", std::nullopt};
    const DiagnosticIssue second{DiagnosticCode::eqUnavailable, DiagnosticSeverity::info, "Two.", "Do it."};
    EXPECT_EQ(diagnosticsExport({}), "");
    EXPECT_EQ(diagnosticsExport({first}), "[error] noOutputDevice: One.");
    EXPECT_EQ(diagnosticsExport({first, second, first}),
              "[error] noOutputDevice: One.\n[info] eqUnavailable: Two. Suggestion: Do it.\n"
              "[error] noOutputDevice: One.");
}

// One scenario of the table below. The arrange step must run before the controller exists, because
// construction already reads the ports, while act works on the finished controller.
struct ExportCase {
    std::string name;
    std::function<void(RecordingPorts&)> arrange;
    std::function<void(KelvaneController&)> act;
    std::string text;
};

TEST(ControllerDiagnosticsExport, Reports) {
    const std::vector<ExportCase> cases{
        {"built-in output in system mode",
         [](RecordingPorts& ports) { ports.audioDevices->device = builtInSpeakers(); }, [](KelvaneController&) {},
         "[info] eqUnavailable: EQ is unavailable in system volume mode."},
        {"HDMI output that may switch",
         [](RecordingPorts& ports) { ports.audioDevices->device = hdmiMonitorWithVolume(); },
         [](KelvaneController&) {},
         "[info] eqUnavailable: EQ is unavailable in system volume mode. Suggestion: Switch this HDMI or "
         "DisplayPort output to software processing to use EQ."},
        {"monitor hardware",
         [](RecordingPorts& ports) {
             // The display answers DDC/CI, so the mode is hardware control. With the software
             // pipeline unavailable there is nothing to switch to, and the line ends without the
             // suggestion seen in the HDMI case above.
             ports.audioDevices->device = hdmiMonitor();
             ports.displays->display = ddcDisplay();
             ports.softwareVolume->available = false;
         },
         [](KelvaneController&) {}, "[info] eqUnavailable: EQ is unavailable in DDC/CI hardware mode."},
        {"software mode with the equalizer off",
         [](RecordingPorts& ports) { ports.audioDevices->device = hdmiMonitor(); }, [](KelvaneController&) {},
         "[info] ddcUnavailable: This display does not expose DDC/CI volume control. Suggestion: Kelvane will try "
         "software volume instead.\n"
         "[info] softwareFallbackActive: Software volume fallback is active for this HDMI or DisplayPort output. "
         "Suggestion: Kelvane is routing audio through its software processing pipeline.\n"
         "[info] audioProcessingActive: Audio processing is available with Flat EQ. Suggestion: Enable EQ to "
         "apply the saved profile."},
        {"software mode with the equalizer on",
         [](RecordingPorts& ports) { ports.audioDevices->device = hdmiMonitor(); },
         [](KelvaneController& controller) {
             // The expected text depends on both calls: enabling changes the wording from
             // available to enabled, and the preset supplies the name Movie.
             static_cast<void>(controller.setEQEnabled(true));
             static_cast<void>(controller.selectEQPreset(EQPresetName::movie));
         },
         "[info] ddcUnavailable: This display does not expose DDC/CI volume control. Suggestion: Kelvane will try "
         "software volume instead.\n"
         "[info] softwareFallbackActive: Software volume fallback is active for this HDMI or DisplayPort output. "
         "Suggestion: Kelvane is routing audio through its software processing pipeline.\n"
         "[info] audioProcessingActive: Audio processing is enabled with Movie EQ. Suggestion: Kelvane is applying "
         "EQ in the software audio pipeline."},
        {"a command diagnostic and the keys taken",
         [](RecordingPorts& ports) {
             // This setup yields two issues with the code commandIgnored, one about the output
             // itself and one about the refused step. Both are exported, and the warning about the
             // keys comes before them.
             ports.audioDevices->device = fixedVolumeUSB();
             ports.permissions->permissions = PermissionState{P::denied};
         },
         [](KelvaneController& controller) { static_cast<void>(controller.handle(VolumeCommand::stepUp())); },
         "[warning] volumeKeysTaken: Keyboard volume keys cannot be captured yet. Suggestion: Free "
         "the volume keys for Kelvane in the keyboard shortcut settings.\n"
         "[error] commandIgnored: This fixed-volume output is not an HDMI or DisplayPort monitor. Suggestion: "
         "Choose a built-in, USB, Bluetooth, HDMI, or DisplayPort output.\n"
         "[warning] commandIgnored: Volume command ignored because this output is not controllable.\n"
         "[info] eqUnavailable: EQ is unavailable in the current output does not support software processing."},
        {"disabled", [](RecordingPorts& ports) { ports.audioDevices->device = builtInSpeakers(); },
         [](KelvaneController& controller) { static_cast<void>(controller.setEnabled(false)); },
         "[info] eqUnavailable: EQ is unavailable in the current output does not support software processing."},
    };
    for (const ExportCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        RecordingPorts ports;
        testCase.arrange(ports);
        KelvaneController controller = ports.makeController();
        testCase.act(controller);
        // Construction and the act step have already called the ports. Without emptying the log
        // here, the check for no calls would fail on those earlier entries.
        ports.clearLog();
        EXPECT_EQ(controller.exportedDiagnostics(), testCase.text);
        EXPECT_TRUE(ports.calls().empty()) << "the export does not refresh";
    }
}

}  // namespace
}  // namespace kelvane::testing
