#pragma once

#include <chrono>

#include "core/KelvaneController.h"

namespace kelvane {

// What the control thread owns: the controller with its adapters and the
// platform layers under them. Built, used and destroyed on that thread only.
class ControlBackend {
public:
    virtual ~ControlBackend() = default;
    virtual KelvaneController& controller() = 0;
    // When the devices under the controller take their next command without
    // waiting (a monitor wants its rest between DDC/CI messages); the past is now.
    virtual std::chrono::steady_clock::time_point commandsReadyAt() { return {}; }
};

}  // namespace kelvane
