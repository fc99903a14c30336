#pragma once

#include "app/PanelKeyAction.h"
#include "app/PanelKeyEvent.h"

#include <cstdint>

namespace kelvane {

// Which screen the panel shows (the view state's Screen, as these rules see it).
enum class PanelScreen { dial, setup, equalizer };

// What the panel's keyboard rules read besides the key.
struct PanelKeyContext {
    bool panelVisible = false;
    PanelScreen screen = PanelScreen::dial;
    // The dial's current level.
    std::int64_t levelPercent = 0;
};

// The open panel's keys: the quit chord on every screen; Escape back to the
// dial (or closing, on the dial); arrows for the volume (2 points, 10 with
// Shift) or the focused band (0.5 dB, 2 with Shift); "m" mutes; "1" to "6"
// pick presets and "r" resets on the equalizer screen. A closed panel takes
// no key.
[[nodiscard]] PanelKeyDecision decidePanelKey(const PanelKeyContext& context, const PanelKeyEvent& event);

// The equalizer screen's part of decidePanelKey.
[[nodiscard]] PanelKeyDecision decideEqualizerKey(const PanelKeyEvent& event);

}  // namespace kelvane
