/*
 * Builds one MenuSnapshot from each state in a table and compares its texts, level, flags and
 * diagnostic with the expected row. The states start either from the plain StateBuilder default or
 * from blockedMonitor, the base for the capture permission rows. Most of those rows change a
 * single condition of that base, so a failing row points to the condition that was judged wrongly.
 */
#include "core/MenuSnapshot.h"

#include "StateBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using P = PermissionStatus;

// Shared because the disabled row has to set this mode again after disabled() has replaced it.
const ControlMode captureMissing = ControlMode::unavailable(UnavailableReason::systemAudioCapturePermissionMissing);

// Meets the three conditions that together make the menu ask for capture permission: a monitor
// output, capture not granted, and a mode that is unavailable for exactly that reason. It returns
// a new builder by value, so a row can change its own without affecting the others.
StateBuilder blockedMonitor() {
    return StateBuilder().output("Monitor Audio", AudioTransport::hdmi).capture(P::denied).mode(captureMissing);
}

TEST(MenuSnapshot, Fields) {
    struct Case {
        std::string name;
        KelvaneState state;
        std::string title;
        std::string device;
        std::string mode;
        std::int64_t percent;
        bool muted;
        bool enabled;
        bool needsAccessibility;
        bool needsCapture;
        std::optional<std::string> diagnostic;
    };
    // A level of 0.125 is 12.5 percent and rounds to 13. The level survives when the title hides
    // it: muted at 0.4 gives the title "Muted" but percent 40. In the disabled row the title is
    // "Off" and both permission needs and the diagnostic are gone, yet percent 20 and the muted
    // flag remain. There mode() has to follow disabled(), which sets a mode itself; the other way
    // round, the row would no longer test a mode that blocks on capture.
    const std::vector<Case> cases{
        {"plain", StateBuilder().volume(0.125), "13%", "Speakers", "System volume", 13, false, true, false, false,
         std::nullopt},
        {"muted", StateBuilder().volume(0.4, true), "Muted", "Speakers", "System volume", 40, true, true, false,
         false, std::nullopt},
        {"display is not consulted",
         StateBuilder().noOutput().display("Studio", true, true).mode(
             ControlMode::unavailable(UnavailableReason::noOutputDevice)),
         "50%", "No Output", "Unavailable", 50, false, true, false, false, std::nullopt},
        {"accessibility denied",
         StateBuilder().accessibility(P::denied).issue(DiagnosticCode::accessibilityPermissionMissing,
                                                       DiagnosticSeverity::warning, "Keys not captured."),
         "50%", "Speakers", "System volume", 50, false, true, true, false, "Keys not captured."},
        {"accessibility not determined", StateBuilder().accessibility(P::notDetermined), "50%", "Speakers",
         "System volume", 50, false, true, true, false, std::nullopt},
        {"capture blocks a monitor", blockedMonitor(), "50%", "Monitor Audio", "Unavailable", 50, false, true, false,
         true, std::nullopt},
        {"capture not determined", blockedMonitor().capture(P::notDetermined), "50%", "Monitor Audio", "Unavailable",
         50, false, true, false, true, std::nullopt},
        {"capture granted", blockedMonitor().capture(P::granted), "50%", "Monitor Audio", "Unavailable", 50, false,
         true, false, false, std::nullopt},
        {"capture missing but not a monitor", StateBuilder().capture(P::denied).mode(captureMissing), "50%",
         "Speakers", "Unavailable", 50, false, true, false, false, std::nullopt},
        {"capture missing, no output", blockedMonitor().noOutput(), "50%", "No Output", "Unavailable", 50, false,
         true, false, false, std::nullopt},
        {"another unavailable reason",
         blockedMonitor().mode(ControlMode::unavailable(UnavailableReason::softwareFallbackUnavailable)), "50%",
         "Monitor Audio", "Unavailable", 50, false, true, false, false, std::nullopt},
        {"monitor in a working mode", blockedMonitor().mode(ControlMode::hardwareDDC("7")), "50%", "Monitor Audio",
         "Monitor hardware", 50, false, true, false, false, std::nullopt},
        {"disabled needs nothing",
         blockedMonitor()
             .accessibility(P::denied)
             .disabled()
             .mode(captureMissing)
             .volume(0.2, true)
             .issue(DiagnosticCode::noOutputDevice, DiagnosticSeverity::error, "No output."),
         "Off", "Monitor Audio", "Unavailable", 20, true, false, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuSnapshot snapshot(c.state);
        EXPECT_EQ(snapshot.title, c.title);
        EXPECT_EQ(snapshot.deviceName, c.device);
        EXPECT_EQ(snapshot.modeName, c.mode);
        EXPECT_EQ(snapshot.levelPercent, c.percent);
        EXPECT_EQ(snapshot.isMuted, c.muted);
        EXPECT_EQ(snapshot.isEnabled, c.enabled);
        EXPECT_EQ(snapshot.needsAccessibilityPermission, c.needsAccessibility);
        EXPECT_EQ(snapshot.needsSystemAudioCapturePermission, c.needsCapture);
        EXPECT_EQ(snapshot.primaryDiagnostic, c.diagnostic);
    }
}

} // namespace
} // namespace kelvane
