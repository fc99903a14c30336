#pragma once

#include <optional>
#include <string>

namespace kelvane {

// A key press inside the open panel, as its keyboard rules read it.
struct PanelKeyEvent {
    enum class Key { escape, left, right, down, up, other };

    Key key = Key::other;
    bool shift = false;
    // Ctrl, or the Meta (Super) key: either makes the quit chord with "q".
    bool command = false;
    // The characters the key types without modifiers, lower-cased letters
    // aside (Shift-1 stays "!"); none for keys that type nothing.
    std::optional<std::string> characters;

    bool operator==(const PanelKeyEvent&) const = default;
};

}  // namespace kelvane
