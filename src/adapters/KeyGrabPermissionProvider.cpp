/*
 * Turns the key grab's answer into a permission state, asking again on each call; a null
 * availability counts as denied.
 */
#include "adapters/KeyGrabPermissionProvider.h"

#include <utility>

namespace kelvane {

KeyGrabPermissionProvider::KeyGrabPermissionProvider(std::shared_ptr<platform::KeyGrabAvailability> availability)
    : keyGrab(std::move(availability)) {}

PermissionState KeyGrabPermissionProvider::currentPermissionState() {
    const bool keysFree = keyGrab != nullptr && keyGrab->keysAreFree();
    return PermissionState{keysFree ? PermissionStatus::granted : PermissionStatus::denied};
}

}  // namespace kelvane
