/*
 * Pins four small rules that turn state into something to show: level to percent, state to status
 * title, diagnostics to one primary message, and control mode to dial kind. Each rule is called as
 * a free function on table rows, with no fixture and no state kept between rows. The rows
 * concentrate on precedence and edge values, since that is where a changed rule would first show.
 */
#include "core/GlassDialModeKind.h"
#include "core/PrimaryDiagnostic.h"
#include "core/StatusTitle.h"

#include "StateBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kelvane {
namespace {

TEST(LevelPercent, RoundsHalvesAwayFromZeroWithoutClamping) {
    // Results that do not fit the integer type saturate at these two bounds, whereas NaN becomes
    // 0.
    constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
    constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double level;
        std::int64_t percent;
    };
    // The level is scaled by 100 and then rounded: 0.374 is 37.4 and gives 37, 0.376 is 37.6 and
    // gives 38. The eighths are exact in binary, so 0.125 is truly 12.5 and tests the tie itself.
    const std::vector<Case> cases{
        {0.0, 0},
        {0.5, 50},
        {1.0, 100},
        {0.37, 37},
        {0.374, 37},
        {0.376, 38},
        // Exact halves: half-to-even would give 12, 62.
        {0.125, 13},
        {0.375, 38},
        {0.625, 63},
        {-0.125, -13},
        // The core keeps levels in range; the rule itself does not clamp.
        {1.5, 150},
        // Hand-built states must not make the conversion undefined.
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {inf, int64Max},
        {-inf, int64Min},
        {1e300, int64Max},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(levelPercent(c.level), c.percent);
    }
}

TEST(StatusTitle, OffBeatsMutedBeatsPercent) {
    struct Case {
        std::string name;
        KelvaneState state;
        std::string title;
    };
    // The first row is both disabled and muted, which settles the precedence. The percent uses the
    // same rounding of halves as above, so 0.125 reads "13%", and zero volume without mute stays a
    // number.
    const std::vector<Case> cases{
        {"disabled and muted", StateBuilder().disabled().volume(0.4, true), "Off"},
        {"disabled", StateBuilder().disabled(), "Off"},
        {"muted", StateBuilder().volume(0.4, true), "Muted"},
        {"rounded half", StateBuilder().volume(0.125), "13%"},
        {"zero", StateBuilder().volume(0.0), "0%"},
        {"single digit", StateBuilder().volume(0.07), "7%"},
        {"full", StateBuilder().volume(1.0), "100%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(statusTitle(c.state), c.title);
    }
}

TEST(PrimaryDiagnostic, FirstErrorElseFirstIssue) {
    using S = DiagnosticSeverity;
    // One code serves for all issues, so the choice can rest only on severity and position.
    const auto code = DiagnosticCode::commandIgnored;
    struct Case {
        std::string name;
        KelvaneState state;
        std::optional<std::string> message;
    };
    // With warning A, error B and error C the answer is B: the first error, neither the first
    // issue nor the last error. A disabled state gives no message even when it holds an error.
    const std::vector<Case> cases{
        {"no issues", StateBuilder(), std::nullopt},
        {"first error wins over earlier warning",
         StateBuilder().issue(code, S::warning, "A").issue(code, S::error, "B").issue(code, S::error, "C"), "B"},
        {"no error: first of any severity", StateBuilder().issue(code, S::info, "A").issue(code, S::warning, "B"),
         "A"},
        {"single info", StateBuilder().issue(code, S::info, "A"), "A"},
        {"disabled hides errors", StateBuilder().disabled().issue(code, S::error, "A"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(primaryDiagnostic(c.state), c.message);
    }
}

TEST(GlassDialModeKind, OneKindPerMode) {
    struct Case {
        ControlMode mode;
        GlassDialModeKind kind;
    };
    // IDs and reasons do not affect the kind. In particular, unavailable with the reason
    // kelvaneDisabled stays unavailable and is not folded into disabled.
    const std::vector<Case> cases{
        {ControlMode::softwareTap("42"), GlassDialModeKind::software},
        {ControlMode::hardwareDDC("7"), GlassDialModeKind::hardware},
        {ControlMode::systemVolume("42"), GlassDialModeKind::system},
        {ControlMode::disabled(), GlassDialModeKind::disabled},
        {ControlMode::unavailable(UnavailableReason::noOutputDevice), GlassDialModeKind::unavailable},
        {ControlMode::unavailable(UnavailableReason::softwareFallbackUnavailable), GlassDialModeKind::unavailable},
        {ControlMode::unavailable(UnavailableReason::kelvaneDisabled), GlassDialModeKind::unavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.mode.kind()));
        EXPECT_EQ(modeKind(c.mode), c.kind);
    }
}

}  // namespace
}  // namespace kelvane
