#pragma once

#include <string_view>

// The two desktop settings pages the panel opens. The addresses name a page,
// not a program: the settings-page layer maps each to the current desktop's
// settings program and starts it without a shell.
namespace kelvane::GlassDialSettingsDestination {

// The desktop's Sound settings.
inline constexpr std::string_view soundSettingsURLString = "settings:sound";

// Where the volume keys are given to us. On X11 what stands in for the
// Accessibility grant is holding the keys, so this is the desktop's keyboard
// shortcuts page, where its own media-key bindings can be released.
inline constexpr std::string_view accessibilitySettingsURLString = "settings:keyboard-shortcuts";

} // namespace kelvane::GlassDialSettingsDestination
