#pragma once

#include "core/KelvaneController.h"

namespace kelvane {

// What the control thread owns: the controller with its adapters and the
// platform layers under them. Built, used and destroyed on that thread only.
class ControlBackend {
public:
    virtual ~ControlBackend() = default;
    virtual KelvaneController& controller() = 0;
};

}  // namespace kelvane
