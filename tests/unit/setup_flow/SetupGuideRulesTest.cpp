/*
 * Checks the rules that turn dial and setup snapshots into the setup guide's row texts, hints and
 * button states, mostly as tables of inputs and expected results. The helpers build snapshots with
 * just the fields these rules are tested on. Two smaller groups cover the neighbouring decisions:
 * which source supplies the volume keys, and which action each desktop portal shortcut stands for.
 */
#include "app/KeySource.h"
#include "app/PortalShortcutTable.h"
#include "app/SetupGuideRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

// The rules receive these states as plain text, so the wording is part of the input: a changed
// letter here could move a case to another branch.
const std::string nothingYet = "No volume key events captured yet";
const std::string keysNeeded = "Needed for the volume keys";
const std::string keysFree = "Volume keys free, waiting for a key press";
const std::string captured = "Volume Up key at 14:03:07";

GlassDialSnapshot dial(bool enabled, bool canSwitch = false) {
    GlassDialSnapshot snapshot;
    snapshot.isEnabled = enabled;
    snapshot.eqCanSwitchToSoftware = canSwitch;
    return snapshot;
}

// The defaults serve the keyboard tests, which vary just the first argument; the software row test
// passes all three.
SetupGuideSnapshot guide(const std::string& keys, const std::string& softwareStatus = "Active",
                         const std::string& softwareAction = "Try Software Mode") {
    SetupGuideSnapshot setup;
    setup.volumeKeysStatus = keys;
    setup.softwareModeStatus = softwareStatus;
    setup.softwareModeActionTitle = softwareAction;
    return setup;
}

TEST(SetupGuideRules, KeyboardRowAndHint) {
    struct Case {
        std::string name;
        bool enabled;
        std::string keys;
        std::string last;
        std::string status;
        bool hint;
    };
    // The checks have an order. Being disabled wins over everything, then taken keys win over an
    // earlier capture, and just with free keys does the last event count. The hint needs all three
    // at once: enabled, keys free and nothing captured.
    const std::vector<Case> cases{
        {"off, keys free", false, keysFree, nothingYet, "Off while Kelvane is disabled", false},
        {"off, keys taken, key seen", false, keysNeeded, captured, "Off while Kelvane is disabled", false},
        {"keys taken", true, keysNeeded, nothingYet, keysNeeded, false},
        {"keys taken after a capture", true, keysNeeded, captured, keysNeeded, false},
        {"keys free, nothing yet", true, keysFree, nothingYet, keysFree, true},
        {"keys free, key seen", true, keysFree, captured, "Listening - Volume Up key at 14:03:07", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SetupGuideRules::keyboardStatusText(dial(c.enabled), guide(c.keys), c.last), c.status) << c.name;
        EXPECT_EQ(SetupGuideRules::shouldShowVolumeKeysHint(dial(c.enabled), guide(c.keys), c.last), c.hint)
            << c.name;
    }
}

TEST(SetupGuideRules, OnWaylandTheKeyboardRowTellsHowToBindTheCommands) {
    struct Case {
        std::string name;
        bool wayland;
        bool enabled;
        std::string keys;
        bool portal;
        bool hint;
    };
    // The first row is the one combination that shows the hint, and each later row changes a
    // single input of it: control off, keys free, portal present, not Wayland. Each condition is
    // thus shown to be needed by itself.
    const std::vector<Case> cases{
        {"wayland, keys not ours", true, true, keysNeeded, false, true},
        {"wayland, control off", true, false, keysNeeded, false, false},
        {"wayland with the keys ours (XWayland)", true, true, keysFree, false, false},
        {"wayland, the portal binds the keys", true, true, keysNeeded, true, false},
        {"x11, keys taken", false, true, keysNeeded, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            SetupGuideRules::shouldShowShortcutCommandsHint(dial(c.enabled), guide(c.keys), c.wayland, c.portal),
            c.hint)
            << c.name;
    }
}

// Where the portal binds the keys the row says so, and the X11 hints stay away.
TEST(SetupGuideRules, KeyboardRowThroughThePortal) {
    struct Case {
        std::string name;
        bool enabled;
        std::string last;
        std::string status;
    };
    const std::vector<Case> cases{
        {"bound, nothing pressed yet", true, nothingYet, "Bound through the desktop's shortcuts"},
        {"bound, key seen", true, captured, "Listening - Volume Up key at 14:03:07"},
        {"control off", false, nothingYet, "Off while Kelvane is disabled"},
    };
    for (const auto& c : cases) {
        // The last argument says that the portal binds the keys. The snapshot reports them as
        // needed, which without the portal would be the status shown, so this proves that the
        // portal is considered first.
        EXPECT_EQ(SetupGuideRules::keyboardStatusText(dial(c.enabled), guide(keysNeeded), c.last, true), c.status)
            << c.name;
        // Uses free keys on purpose: with nothing captured and control on, that would show the
        // hint if the portal were not there.
        EXPECT_FALSE(SetupGuideRules::shouldShowVolumeKeysHint(dial(c.enabled), guide(keysFree), c.last, true))
            << c.name;
    }
}

TEST(SetupGuideRules, OptionsStayWholeWhereTheHintWraps) {
    // U+2060 is the word joiner: it has no width and forbids a line break where it stands. One
    // after each hyphen keeps an option such as --volume-up on one line.
    const std::string wj = "\u2060";
    // Hyphens inside an option starting with two dashes get a joiner, three of them in
    // --volume-up. The hyphen in an ordinary compound word and a dash standing alone stay as they
    // are, so normal text can still wrap.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"bind kelvane --volume-up, --toggle-mute.",
         "bind kelvane -" + wj + "-" + wj + "volume-" + wj + "up, -" + wj + "-" + wj + "toggle-" + wj + "mute."},
        {"a well-known word and a dash - alone", "a well-known word and a dash - alone"},
        {"--volume-down", "-" + wj + "-" + wj + "volume-" + wj + "down"},
    };
    for (const auto& [text, kept] : cases) EXPECT_EQ(SetupGuideRules::keepOptionsWhole(text), kept) << text;
}

TEST(KeySource, WaylandTakesThePortalOrTheCommands) {
    // The arguments are Wayland, then portal available. Without Wayland the portal makes no
    // difference.
    EXPECT_EQ(chooseKeySource(false, false), KeySource::x11Grab);
    EXPECT_EQ(chooseKeySource(false, true), KeySource::x11Grab);
    EXPECT_EQ(chooseKeySource(true, true), KeySource::portal);
    EXPECT_EQ(chooseKeySource(true, false), KeySource::commands);
}

// Every shortcut bound maps back to its action; nothing else does.
TEST(PortalShortcutTable, EachBoundIdHasItsAction) {
    const auto shortcuts = portalShortcuts();
    // An ASSERT, so a table of another size ends the test here.
    ASSERT_EQ(shortcuts.size(), 4U);
    std::vector<ShortcutAction> actions;
    for (const auto& shortcut : shortcuts) {
        EXPECT_FALSE(shortcut.description.isEmpty()) << shortcut.id.toStdString();
        EXPECT_FALSE(shortcut.preferredTrigger.isEmpty()) << shortcut.id.toStdString();
        const auto action = shortcutAction(shortcut.id);
        // Has to stop the test on an unknown id, because the next line dereferences the optional.
        ASSERT_TRUE(action.has_value()) << shortcut.id.toStdString();
        actions.push_back(*action);
    }
    // Compares the order as well as the set, so reordering the table breaks this test even if each
    // id still maps correctly.
    EXPECT_EQ(actions, (std::vector<ShortcutAction>{ShortcutAction::volumeUp, ShortcutAction::volumeDown,
                                                    ShortcutAction::toggleMute, ShortcutAction::togglePanel}));
    EXPECT_FALSE(shortcutAction(QStringLiteral("volume-sideways")).has_value());
}

TEST(SetupGuideRules, SoftwareRowButton) {
    struct Case {
        std::string name;
        bool canSwitch;
        std::string softwareStatus;
        std::string softwareAction;
        std::string title;
        bool disabled;
    };
    // The button is disabled just when software mode is not needed and no switch is offered; the
    // last row shows that an offered switch keeps it usable. "Open Sound Settings" is shortened to
    // "Sound Settings" for the button, while the other title passes unchanged.
    const std::vector<Case> cases{
        {"built-in speakers", false, "Not needed for this output", "Open Sound Settings", "Sound Settings", true},
        {"switchable monitor", true, "Ready when software mode starts", "Try Software Mode", "Try Software Mode",
         false},
        {"monitor without switch", false, "Ready when software mode starts", "Open Sound Settings", "Sound Settings",
         false},
        {"switch offered though not needed", true, "Not needed for this output", "Try Software Mode",
         "Try Software Mode", false},
    };
    for (const auto& c : cases) {
        const auto setup = guide(keysFree, c.softwareStatus, c.softwareAction);
        EXPECT_EQ(SetupGuideRules::setupAudioActionTitle(setup), c.title) << c.name;
        EXPECT_EQ(SetupGuideRules::setupAudioActionDisabled(dial(true, c.canSwitch), setup), c.disabled) << c.name;
    }
}

}  // namespace
}  // namespace kelvane
