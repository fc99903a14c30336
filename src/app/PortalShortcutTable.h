#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "platform/qt/PortalGlobalShortcuts.h"

namespace kelvane {

// What a shortcut bound through the desktop portal does.
enum class ShortcutAction { volumeUp, volumeDown, toggleMute, togglePanel };

// The shortcuts the program binds: the three volume keys and the panel
// toggle, each with the key the desktop is asked to give it.
[[nodiscard]] std::vector<platform::PortalGlobalShortcuts::Shortcut> portalShortcuts();
// The action of a shortcut id the portal reports; none for an id not ours.
[[nodiscard]] std::optional<ShortcutAction> shortcutAction(const QString& id);

}  // namespace kelvane
