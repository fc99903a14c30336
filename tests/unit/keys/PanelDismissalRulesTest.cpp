/*
 * Runs shouldDismissPanel over a table that pairs a named panel state with the cause that might
 * close it, and compares the yes or no it returns. The states differ from the plain open one in a
 * single flag each, so a failing row, printed by name, points at the flag that was misjudged.
 */
#include "app/PanelDismissalRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

using Cause = PanelDismissalCause;

struct DismissalCase {
    std::string name;
    PanelDismissalContext context;
    Cause cause;
    bool closes;
};

constexpr PanelDismissalContext open{.visible = true, .watchingOutside = true, .wasActive = true};
constexpr PanelDismissalContext behindOwnAlert{
    .visible = true, .watchingOutside = true, .wasActive = true, .ownAlertShown = true};
// Never having been active blocks the deactivated cause alone: a press outside still closes this
// panel.
constexpr PanelDismissalContext neverActive{.visible = true, .watchingOutside = true, .wasActive = false};
// While outside presses are not yet watched neither cause closes the panel, so the click that
// opened it cannot shut it again.
constexpr PanelDismissalContext justOpened{.visible = true, .watchingOutside = false, .wasActive = true};
constexpr PanelDismissalContext hidden{.visible = false, .watchingOutside = true, .wasActive = true};

TEST(PanelDismissalRules, ClosesOnTheUsersOutsideClickButNotBehindItsOwnAlert) {
    const std::vector<DismissalCase> cases{
        {"deactivated while open", open, Cause::deactivated, true},
        {"pressed outside while open", open, Cause::pressOutside, true},
        {"own alert takes the activation", behindOwnAlert, Cause::deactivated, false},
        {"press outside while the own alert is up", behindOwnAlert, Cause::pressOutside, false},
        {"deactivated before it was ever active", neverActive, Cause::deactivated, false},
        {"pressed outside before it was ever active", neverActive, Cause::pressOutside, true},
        {"the opening click itself", justOpened, Cause::pressOutside, false},
        {"deactivated before watching", justOpened, Cause::deactivated, false},
        {"already hidden", hidden, Cause::deactivated, false},
    };
    for (const DismissalCase& c : cases) {
        EXPECT_EQ(shouldDismissPanel(c.context, c.cause), c.closes) << c.name;
    }
}

}  // namespace
}  // namespace kelvane
