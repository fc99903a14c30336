#pragma once

#include "platform/VolumeKeyEvent.h"

#include <functional>

namespace kelvane::platform {

// Holds the mute, volume-down and volume-up keys for this process alone and
// delivers their presses and releases. Everything
// runs on the thread that owns the grab; events arrive only from
// `dispatchPending`, which the owner calls when `fileDescriptor` is readable
// (and once after `start`, for events read while grabbing).
class MediaKeyGrab {
public:
    struct Handlers {
        // One key press or release. The grab has already taken it from every
        // other client.
        std::function<void(const VolumeKeyEvent&)> onEvent;
        // The key mapping changed; the grab has been renewed (or lost, in which
        // case `onEnded` follows).
        std::function<void()> onMappingChanged;
        // The grab ended by itself (the display connection was lost, or the
        // keys could not be held again after a mapping change).
        std::function<void()> onEnded;
    };

    virtual ~MediaKeyGrab() = default;

    // Takes every volume key; false (and nothing held) when any of them is held
    // by another client or there is no display.
    virtual bool start(Handlers handlers) = 0;
    // Releases the keys; calls no handler.
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
    // What to watch for readability while active; -1 when there is nothing.
    [[nodiscard]] virtual int fileDescriptor() const = 0;
    virtual void dispatchPending() = 0;
};

}  // namespace kelvane::platform
