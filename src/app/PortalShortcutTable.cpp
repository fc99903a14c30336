/*
 * Keeps the portal shortcuts in one table that is read in both directions. portalShortcuts turns
 * the entries into the list to bind, and shortcutAction maps a reported id back to its action.
 * Since both read the same ids, a new row is enough to bind a further shortcut and recognise it.
 */
#include "app/PortalShortcutTable.h"

#include "messages/MessageTable.h"

namespace kelvane {

namespace {

struct Entry {
    const char* id;
    MessageID description;
    const char* preferredTrigger;
    ShortcutAction action;
};

// Ids must be unique, because the lookup returns the first match. The rows hold message ids, not
// texts, so each description is looked up when the list is built.
constexpr Entry entries[] = {
    {"volume-up", MessageID::shortcutVolumeUp, "XF86AudioRaiseVolume", ShortcutAction::volumeUp},
    {"volume-down", MessageID::shortcutVolumeDown, "XF86AudioLowerVolume", ShortcutAction::volumeDown},
    {"mute", MessageID::shortcutMute, "XF86AudioMute", ShortcutAction::toggleMute},
    {"toggle-panel", MessageID::shortcutTogglePanel, "CTRL+ALT+V", ShortcutAction::togglePanel},
};

}  // namespace

std::vector<platform::PortalGlobalShortcuts::Shortcut> portalShortcuts() {
    std::vector<platform::PortalGlobalShortcuts::Shortcut> shortcuts;
    for (const auto& entry : entries) {
        shortcuts.push_back({QString::fromLatin1(entry.id), QString::fromUtf8(messageText(entry.description)),
                             QString::fromLatin1(entry.preferredTrigger)});
    }
    return shortcuts;
}

std::optional<ShortcutAction> shortcutAction(const QString& id) {
    for (const auto& entry : entries) {
        // Compares the whole id with regard to case, so "Mute" would not match "mute".
        if (id == QLatin1String(entry.id)) return entry.action;
    }
    return std::nullopt;
}

}  // namespace kelvane
