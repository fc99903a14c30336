#pragma once

#include "core/PermissionProviding.h"
#include "platform/KeyGrabAvailability.h"

#include <memory>

namespace kelvane {

// The core's permissions as Linux has them. Capturing the volume keys is
// allowed while our key grab can have them (no other program holds them);
// recording the output for software volume needs no permission here, so that
// one is always granted (a sink the server refuses says so when it is made).
class KeyGrabPermissionProvider : public PermissionProviding {
public:
    explicit KeyGrabPermissionProvider(std::shared_ptr<platform::KeyGrabAvailability> keyGrab);

    PermissionState currentPermissionState() override;

private:
    std::shared_ptr<platform::KeyGrabAvailability> keyGrab;
};

} // namespace kelvane
