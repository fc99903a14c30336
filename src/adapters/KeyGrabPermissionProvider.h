#pragma once

#include "core/PermissionProviding.h"
#include "platform/KeyGrabAvailability.h"

#include <memory>

namespace kelvane {

// The core's permissions as Linux has them: the volume keys may be captured
// while our key grab can have them (no other program holds them).
class KeyGrabPermissionProvider : public PermissionProviding {
public:
    explicit KeyGrabPermissionProvider(std::shared_ptr<platform::KeyGrabAvailability> keyGrab);

    PermissionState currentPermissionState() override;

private:
    std::shared_ptr<platform::KeyGrabAvailability> keyGrab;
};

}  // namespace kelvane
