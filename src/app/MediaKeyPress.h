#pragma once

#include "core/KelvaneController.h"
#include "core/MediaKeyRouter.h"

#include <optional>
#include <span>

namespace kelvane {

// Where a volume key press came from.
enum class MediaKeySource {
    // Our own key grab: it needs the keys to be free (no other program holds them).
    capturedKey,
    // A desktop shortcut calling the control interface: the desktop captured
    // the key, so holding the keys ourselves is not asked for.
    desktopShortcut,
};

// One press of a volume key, as it waits for the control thread.
struct MediaKeyPressEvent {
    MediaKeyRouter::Key key = MediaKeyRouter::Key::other;
    MediaKeySource source = MediaKeySource::capturedKey;
    bool operator==(const MediaKeyPressEvent&) const = default;
};

// What a volume key press does to the controller, on the thread that owns it:
// nothing while control is off; otherwise a fresh refresh, the router's
// command for the key and, if there is one, the controller's `handle`.
// Returns the state after the command, or none when no command was issued.
std::optional<KelvaneState> applyMediaKeyPress(KelvaneController& controller, const MediaKeyRouter& router,
                                               MediaKeyRouter::Key key, MediaKeySource source);

// Presses that waited together for a slow device, in the order pressed: one
// refresh, each press's command (those the router gives), and one `handle`
// of them all, so each step counts and a mute pressed twice leaves the mute
// as it was, with a single write of where they end.
std::optional<KelvaneState> applyMediaKeyPresses(KelvaneController& controller, const MediaKeyRouter& router,
                                                 std::span<const MediaKeyPressEvent> presses);

}  // namespace kelvane
