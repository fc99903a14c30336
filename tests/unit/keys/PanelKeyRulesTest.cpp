/*
 * Checks in two separate steps how a key press on the panel becomes an action. One table builds
 * events with key, text and commandText and compares what decidePanelKey answers in a given
 * context. The other starts from Qt key codes and modifiers and compares the event that
 * panelKeyEvent makes of them. Both rest on the same event shape: a special key carries no
 * characters, while a typed character comes as Key::other together with its text.
 */
#include "app/PanelKeyEventFromQt.h"
#include "app/PanelKeyRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

namespace A = PanelKeyAction;
using Key = PanelKeyEvent::Key;
using Screen = PanelScreen;

// The characters are absent, not empty, so key(Key::other) is a key that types nothing; the table
// expects it to be passed on.
PanelKeyEvent key(Key k, bool shift = false) { return PanelKeyEvent{k, shift, false, std::nullopt}; }
// Command is a flag beside the characters: "q" alone is passed on, and the same "q" with command
// set quits.
PanelKeyEvent text(const std::string& characters, bool shift = false, bool command = false) {
    return PanelKeyEvent{Key::other, shift, command, characters};
}
PanelKeyEvent commandText(const std::string& characters) { return text(characters, false, true); }

struct KeyCase {
    std::string name;
    PanelKeyContext context;
    PanelKeyEvent event;
    PanelKeyDecision decision;
};

// The volume steps count from this percent, so the dial rows vary it. The other two screens keep
// 50, as none of their expected actions depends on it.
constexpr PanelKeyContext dialAt(std::int64_t percent) { return {true, Screen::dial, percent}; }
constexpr PanelKeyContext setup{true, Screen::setup, 50};
constexpr PanelKeyContext equalizer{true, Screen::equalizer, 50};

// A closed panel passes on even the quit chord; on an open one the chord works on each screen.
// Dial arrows step by 2 and stay within 0 to 100: right at 40 gives 42, up at 99 gives 100 and not
// 101, down at 1 gives 0. Equalizer steps are 0.5, or 2 with shift. A typed number from 1 to 6
// selects the index one below it, so "+3" gives 2, while 0, 7, -1 and a number too large for 64
// bits are passed on.
TEST(PanelKeyRules, Table) {
    const std::vector<KeyCase> cases{
        {"closed panel takes nothing", {false, Screen::dial, 50}, key(Key::up), A::NotConsumed{}},
        {"closed panel: not even the quit chord", {false, Screen::setup, 50}, commandText("q"), A::NotConsumed{}},
        {"quit chord on the dial", dialAt(50), commandText("q"), A::Quit{}},
        {"quit chord on the setup guide", setup, commandText("q"), A::Quit{}},
        {"quit chord on the equalizer", equalizer, commandText("Q"), A::Quit{}},
        {"q alone is not quit", dialAt(50), text("q"), A::NotConsumed{}},
        {"ctrl-w on the setup guide", setup, commandText("w"), A::NotConsumed{}},
        {"setup: escape returns to the dial", setup, key(Key::escape), A::ShowDial{}},
        {"setup: m is passed on", setup, text("m"), A::NotConsumed{}},
        {"setup: arrows are passed on", setup, key(Key::up), A::NotConsumed{}},
        {"dial: escape closes", dialAt(50), key(Key::escape), A::ClosePanel{}},
        {"dial: up at 99", dialAt(99), key(Key::up), A::SetVolume{100}},
        {"dial: right at 40", dialAt(40), key(Key::right), A::SetVolume{42}},
        {"dial: shift-up at 95", dialAt(95), key(Key::up, true), A::SetVolume{100}},
        {"dial: down at 1", dialAt(1), key(Key::down), A::SetVolume{0}},
        {"dial: left at 30", dialAt(30), key(Key::left), A::SetVolume{28}},
        {"dial: shift-down at 7", dialAt(7), key(Key::down, true), A::SetVolume{0}},
        {"dial: m mutes", dialAt(50), text("m"), A::ToggleMute{}},
        {"dial: shift-m mutes", dialAt(50), text("M", true), A::ToggleMute{}},
        {"dial: ctrl-m mutes", dialAt(50), commandText("m"), A::ToggleMute{}},
        {"dial: other text", dialAt(50), text("x"), A::NotConsumed{}},
        {"dial: no text", dialAt(50), key(Key::other), A::NotConsumed{}},
        {"equalizer: up raises the band", equalizer, key(Key::up), A::AdjustFocusedEQBand{0.5}},
        {"equalizer: shift-up", equalizer, key(Key::up, true), A::AdjustFocusedEQBand{2.0}},
        {"equalizer: down", equalizer, key(Key::down), A::AdjustFocusedEQBand{-0.5}},
        {"equalizer: shift-down", equalizer, key(Key::down, true), A::AdjustFocusedEQBand{-2.0}},
        {"equalizer: escape", equalizer, key(Key::escape), A::ShowDial{}},
        {"equalizer: left passes", equalizer, key(Key::left), A::NotConsumed{}},
        {"equalizer: right passes", equalizer, key(Key::right), A::NotConsumed{}},
        {"equalizer: 1 is flat", equalizer, text("1"), A::SelectPresetByIndex{0}},
        {"equalizer: 6 is custom", equalizer, text("6"), A::SelectPresetByIndex{5}},
        {"equalizer: +3 parses", equalizer, text("+3"), A::SelectPresetByIndex{2}},
        {"equalizer: 0", equalizer, text("0"), A::NotConsumed{}},
        {"equalizer: 7", equalizer, text("7"), A::NotConsumed{}},
        {"equalizer: 9", equalizer, text("9"), A::NotConsumed{}},
        {"equalizer: -1", equalizer, text("-1"), A::NotConsumed{}},
        {"equalizer: huge number", equalizer, text("99999999999999999999"), A::NotConsumed{}},
        {"equalizer: r resets", equalizer, text("r"), A::ResetEQ{}},
        {"equalizer: shift-r resets", equalizer, text("R", true), A::ResetEQ{}},
        {"equalizer: m is passed on", equalizer, text("m"), A::NotConsumed{}},
        {"equalizer: no text", equalizer, key(Key::other), A::NotConsumed{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decidePanelKey(c.context, c.event), c.decision) << c.name;
        // Compares only whether the key is taken. If the line above fails and this one holds, the
        // action is wrong but the key still goes, or does not go, to the next handler as expected.
        EXPECT_EQ(isConsumed(decidePanelKey(c.context, c.event)), isConsumed(c.decision)) << c.name;
    }
}

// Control and Meta both set the command flag. Letters come out in lower case even with shift,
// which is reported in its own flag, and the keypad modifier leaves no trace. Shift-1 arrives from
// Qt as Key_Exclam, so its text is "!" and not "1".
TEST(PanelKeyRules, QtKeysBecomePanelKeys) {
    struct Case {
        std::string name;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        PanelKeyEvent event;
    };
    const std::vector<Case> cases{
        {"ctrl-q", Qt::Key_Q, Qt::ControlModifier, PanelKeyEvent{Key::other, false, true, "q"}},
        {"meta-q", Qt::Key_Q, Qt::MetaModifier, PanelKeyEvent{Key::other, false, true, "q"}},
        {"shift-r", Qt::Key_R, Qt::ShiftModifier, PanelKeyEvent{Key::other, true, false, "r"}},
        {"keypad 3", Qt::Key_3, Qt::KeypadModifier, PanelKeyEvent{Key::other, false, false, "3"}},
        {"shift-1 types !", Qt::Key_Exclam, Qt::ShiftModifier, PanelKeyEvent{Key::other, true, false, "!"}},
        {"escape", Qt::Key_Escape, Qt::NoModifier, PanelKeyEvent{Key::escape, false, false, std::nullopt}},
        {"shift-up", Qt::Key_Up, Qt::ShiftModifier, PanelKeyEvent{Key::up, true, false, std::nullopt}},
        {"left", Qt::Key_Left, Qt::NoModifier, PanelKeyEvent{Key::left, false, false, std::nullopt}},
        {"F5 types nothing", Qt::Key_F5, Qt::NoModifier, PanelKeyEvent{Key::other, false, false, std::nullopt}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(panelKeyEvent(c.qtKey, c.modifiers), c.event) << c.name;
    }
}

}  // namespace
}  // namespace kelvane
