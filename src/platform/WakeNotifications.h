#pragma once

#include <functional>

namespace kelvane::platform {

// The machine woke from sleep, or its screens changed (a screen added or
// removed, as after a monitor wakes). Handlers run on the main thread.
class WakeNotifications {
public:
    virtual ~WakeNotifications() = default;

    virtual void setSystemDidWakeHandler(std::function<void()> handler) = 0;
    virtual void setScreensDidWakeHandler(std::function<void()> handler) = 0;
};

}  // namespace kelvane::platform
