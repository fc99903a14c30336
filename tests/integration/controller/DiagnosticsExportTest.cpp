/*
 * Checks the exact text of the exported diagnostics over a table of set-ups. Each row picks the
 * default sink, whether a display answers DDC/CI, whether the volume keys are free and whether the
 * controller is enabled; a rig is built from the row, the switch is applied, and the report is
 * compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fixtures/ControllerOnPulse.h"

namespace kelvane::testing {
namespace {

TEST(DiagnosticsExport, EachModeExplainsItselfInTheReport) {
    struct Case {
        std::string name;
        std::string defaultSink;
        bool monitorAnswers;
        bool keysFree;
        bool enabled;
        // Compared as one string, so wording, severity and order all count. Entries are joined by
        // a newline with none after the last, as in the row where the keys' warning precedes the
        // equalizer entry.
        std::string expected;
    };
    const Case cases[] = {
        {"speakers", PrivatePulseServer::kBuiltInSpeakers, false, true, true,
         "[info] eqUnavailable: EQ is unavailable in system volume mode."},
        {"untrusted speakers", PrivatePulseServer::kBuiltInSpeakers, false, false, true,
         "[warning] volumeKeysTaken: Keyboard volume keys cannot be captured yet. Suggestion: Free "
         "the volume keys for Kelvane in the keyboard shortcut settings.\n"
         "[info] eqUnavailable: EQ is unavailable in system volume mode."},
        {"monitor over DDC/CI", PrivatePulseServer::kHdmiMonitor, true, true, true,
         "[info] eqUnavailable: EQ is unavailable in DDC/CI hardware mode. Suggestion: Switch this HDMI or "
         "DisplayPort output to software processing to use EQ."},
        {"monitor in software", PrivatePulseServer::kHdmiMonitor, false, true, true,
         "[info] ddcUnavailable: This display does not expose DDC/CI volume control. Suggestion: Kelvane will try "
         "software volume instead.\n"
         "[info] softwareFallbackActive: Software volume fallback is active for this HDMI or DisplayPort output. "
         "Suggestion: Kelvane is routing audio through its software processing pipeline.\n"
         "[info] audioProcessingActive: Audio processing is available with Flat EQ. Suggestion: Enable EQ to apply "
         "the saved profile."},
        {"monitor switched off", PrivatePulseServer::kHdmiMonitor, false, true, false,
         "[info] eqUnavailable: EQ is unavailable in the current output does not support software processing. "
         "Suggestion: Switch this HDMI or DisplayPort output to software processing to use EQ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null monitor leaves no display to answer, which is what separates the DDC/CI row from
        // the software row on the same sink. A new rig for each row keeps one row's state out of
        // the next.
        ControllerOnPulse rig(c.defaultSink,
                              c.monitorAnswers ? std::make_shared<platform::EmulatedMonitor>() : nullptr, c.keysFree);
        // Must precede the export, so that the last row reports on an output already switched off.
        static_cast<void>(rig.controller().setEnabled(c.enabled));
        EXPECT_EQ(rig.controller().exportedDiagnostics(), c.expected);
    }
}

}  // namespace
}  // namespace kelvane::testing
