/*
 * Checks the record the menu is drawn from, computed from one application state like the dial's.
 * One table compares all the listed fields for each state, so a change to one rule also shows what
 * it does to the others. Unlike the dial, the menu does not fall back to the display's name when
 * there is no output.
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

const ControlMode noPipeline = ControlMode::unavailable(UnavailableReason::softwareFallbackUnavailable);

// Gives each caller a new builder, so the hardware case can replace the mode without touching the
// other cases.
StateBuilder blockedMonitor() {
    return StateBuilder().output("Monitor Audio", AudioTransport::hdmi).mode(noPipeline);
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
        bool keysTaken;
        std::optional<std::string> diagnostic;
    };
    // An undetermined key permission counts as taken, just like a refused one, but brings no
    // diagnostic by itself; that text comes from an issue in the state. When disabled, the title
    // is "Off" and neither the taken keys nor the error are reported, while the device, mode,
    // percent and mute fields keep their values. A level of 0.125 is 12.5 percent and rounds up to
    // 13.
    const std::vector<Case> cases{
        {"plain", StateBuilder().volume(0.125), "13%", "Speakers", "System volume", 13, false, true, false,
         std::nullopt},
        {"muted", StateBuilder().volume(0.4, true), "Muted", "Speakers", "System volume", 40, true, true, false,
         std::nullopt},
        {"display is not consulted",
         StateBuilder()
             .noOutput()
             .display("Studio", true, true)
             .mode(ControlMode::unavailable(UnavailableReason::noOutputDevice)),
         "50%", "No Output", "Unavailable", 50, false, true, false, std::nullopt},
        {"keys taken",
         StateBuilder().volumeKeys(P::denied).issue(DiagnosticCode::volumeKeysTaken, DiagnosticSeverity::warning,
                                                    "Keys not captured."),
         "50%", "Speakers", "System volume", 50, false, true, true, "Keys not captured."},
        {"keys not determined", StateBuilder().volumeKeys(P::notDetermined), "50%", "Speakers", "System volume", 50,
         false, true, true, std::nullopt},
        {"unavailable monitor", blockedMonitor(), "50%", "Monitor Audio", "Unavailable", 50, false, true, false,
         std::nullopt},
        {"monitor in a working mode", blockedMonitor().mode(ControlMode::hardwareDDC("7")), "50%", "Monitor Audio",
         "Monitor hardware", 50, false, true, false, std::nullopt},
        {"disabled needs nothing",
         blockedMonitor()
             .volumeKeys(P::denied)
             .disabled()
             .mode(noPipeline)
             .volume(0.2, true)
             .issue(DiagnosticCode::noOutputDevice, DiagnosticSeverity::error, "No output."),
         "Off", "Monitor Audio", "Unavailable", 20, true, false, false, std::nullopt},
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
        EXPECT_EQ(snapshot.volumeKeysTaken, c.keysTaken);
        EXPECT_EQ(snapshot.primaryDiagnostic, c.diagnostic);
    }
}

}  // namespace
}  // namespace kelvane
