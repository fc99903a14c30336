/*
 * Reports the accessibility permission, asking the trust object anew on each call, while the
 * second status is always granted.
 */
#include "app/MacPermissionProvider.h"

#include <utility>

namespace kelvane {

MacPermissionProvider::MacPermissionProvider(std::shared_ptr<platform::AccessibilityTrust> accessibilityTrust)
    : trust(std::move(accessibilityTrust)) {}

PermissionState MacPermissionProvider::currentPermissionState() {
    // A missing trust object counts as denied.
    const bool trusted = trust != nullptr && trust->isProcessTrusted();
    return PermissionState{trusted ? PermissionStatus::granted : PermissionStatus::denied, PermissionStatus::granted};
}

} // namespace kelvane
