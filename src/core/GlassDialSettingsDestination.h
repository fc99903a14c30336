#pragma once

#include <string_view>

// The two desktop settings pages the panel opens. The addresses name a page,
// not a program: the settings-page layer maps each to the current desktop's
// settings program and starts it without a shell.
namespace kelvane::GlassDialSettingsDestination {

// The desktop's Sound settings.
inline constexpr std::string_view soundSettingsURLString = "settings:sound";

// Where the volume keys are freed for us: the desktop's keyboard shortcuts
// page, where its own media-key bindings can be released.
inline constexpr std::string_view keyboardShortcutsURLString = "settings:keyboard-shortcuts";

}  // namespace kelvane::GlassDialSettingsDestination
