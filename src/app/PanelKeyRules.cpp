/*
 * Decides what a key press in the panel does from the context and the event alone, keeping no
 * state between presses. decidePanelKey checks visibility first, then the quit chord, then hands
 * over by screen: setup knows only Escape, the equalizer has its own function, and the dial's keys
 * follow below the switch. A key that no rule claims ends as NotConsumed.
 */
#include "app/PanelKeyRules.h"

#include "core/GlassDialInteraction.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace kelvane {

namespace {

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char may hold for non-ASCII bytes.
std::string lowerCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A whole decimal integer with an optional sign, as "+3" or "-1".
std::optional<std::int64_t> parsedInteger(const std::string& text) {
    // Only the view loses the sign; text keeps it for the last line.
    std::string_view digits(text);
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    // Rejects empty text and a lone sign, so text.front() at the end always has a character to
    // read.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    // Starts after the sign, since from_chars does not accept "+". For "-12" the sizes are 3 and
    // 2, so begin points at "1", 12 is parsed and -12 returned.
    const char* begin = text.data() + (text.size() - digits.size());
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;  // out of range
    }
    return text.front() == '-' ? -value : value;
}

// Steps from the level in the context, so the caller must pass the current one for each press.
PanelKeyDecision dialStep(const PanelKeyContext& context, GlassDialStepDirection direction, bool largeStep) {
    return PanelKeyAction::SetVolume{
        GlassDialInteraction::steppedPercent(context.levelPercent, direction, largeStep)};
}

}  // namespace

PanelKeyDecision decidePanelKey(const PanelKeyContext& context, const PanelKeyEvent& event) {
    using Key = PanelKeyEvent::Key;
    if (!context.panelVisible) {
        return PanelKeyAction::NotConsumed{};
    }
    // Stands before the screen switch so that the chord works on every screen. Lower-casing
    // accepts "Q" as well.
    if (event.command && event.characters && lowerCased(*event.characters) == "q") {
        return PanelKeyAction::Quit{};
    }
    switch (context.screen) {
    case PanelScreen::setup:
        return event.key == Key::escape ? PanelKeyDecision{PanelKeyAction::ShowDial{}}
                                        : PanelKeyDecision{PanelKeyAction::NotConsumed{}};
    case PanelScreen::equalizer:
        return decideEqualizerKey(event);
    case PanelScreen::dial:
        // The dial's keys are handled below, which also serves as the path on from this switch.
        break;
    }
    switch (event.key) {
    case Key::escape:
        return PanelKeyAction::ClosePanel{};
    case Key::left:
    case Key::down:
        return dialStep(context, GlassDialStepDirection::down, event.shift);
    case Key::right:
    case Key::up:
        return dialStep(context, GlassDialStepDirection::up, event.shift);
    case Key::other:
        break;
    }
    // Reached only on the dial: setup and the equalizer have returned by now, so "m" does not mute
    // there.
    if (event.characters && lowerCased(*event.characters) == "m") {
        return PanelKeyAction::ToggleMute{};
    }
    return PanelKeyAction::NotConsumed{};
}

PanelKeyDecision decideEqualizerKey(const PanelKeyEvent& event) {
    using Key = PanelKeyEvent::Key;
    switch (event.key) {
    case Key::up:
        // The sign gives the direction and Shift makes the step four times as large.
        return PanelKeyAction::AdjustFocusedEQBand{event.shift ? 2.0 : 0.5};
    case Key::down:
        return PanelKeyAction::AdjustFocusedEQBand{event.shift ? -2.0 : -0.5};
    case Key::escape:
        return PanelKeyAction::ShowDial{};
    case Key::left:
    case Key::right:
    case Key::other:
        // Left and right have no rule of their own here; without characters they end as
        // NotConsumed just below.
        break;
    }
    if (!event.characters) {
        return PanelKeyAction::NotConsumed{};
    }
    const auto text = lowerCased(*event.characters);
    // Turns the typed number into a zero-based index: "3" parses to 3, lies within 1 to 6 and
    // selects index 2. "0" and "7" fall through to the checks below.
    if (const auto value = parsedInteger(text); value && *value >= 1 && *value <= 6) {
        return PanelKeyAction::SelectPresetByIndex{*value - 1};
    }
    if (text == "r") {
        return PanelKeyAction::ResetEQ{};
    }
    return PanelKeyAction::NotConsumed{};
}

}  // namespace kelvane
