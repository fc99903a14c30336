/*
 * Holds one handler for system wake and one for screen wake, and the fire methods run them at once
 * on the calling thread. Setting a handler replaces the earlier one, and firing with none set does
 * nothing.
 */
#pragma once

#include "platform/WakeNotifications.h"

#include <functional>
#include <utility>

namespace kelvane::platform {

class FakeWakeNotifications : public WakeNotifications {
public:
    std::function<void()> systemDidWake;
    std::function<void()> screensDidWake;

    void setSystemDidWakeHandler(std::function<void()> handler) override { systemDidWake = std::move(handler); }
    void setScreensDidWakeHandler(std::function<void()> handler) override { screensDidWake = std::move(handler); }

    void fireSystemDidWake() const {
        if (systemDidWake) systemDidWake();
    }
    void fireScreensDidWake() const {
        if (screensDidWake) screensDidWake();
    }
};

}  // namespace kelvane::platform
