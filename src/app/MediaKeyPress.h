#pragma once

#include "core/KelvaneController.h"
#include "core/MediaKeyRouter.h"

#include <optional>

namespace kelvane {

// Where a volume key press came from.
enum class MediaKeySource {
    // Our own key grab: it needs the keys to be ours (the Accessibility grant).
    capturedKey,
    // A desktop shortcut calling the control interface: the desktop captured
    // the key, so holding the keys ourselves is not asked for.
    desktopShortcut,
};

// What a volume key press does to the controller, on the thread that owns it:
// nothing while control is off; otherwise a fresh refresh, the router's
// command for the key and, if there is one, the controller's `handle`.
// Returns the state after the command, or none when no command was issued.
std::optional<KelvaneState> applyMediaKeyPress(KelvaneController& controller, const MediaKeyRouter& router,
                                               MediaKeyRouter::Key key, MediaKeySource source);

} // namespace kelvane
