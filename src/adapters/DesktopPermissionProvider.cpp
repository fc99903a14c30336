/*
 * Asks the trust object afresh on each call and caches nothing; a null trust object counts as not
 * trusted, so accessibility is then reported as denied.
 */
#include "adapters/DesktopPermissionProvider.h"

#include <utility>

namespace kelvane {

DesktopPermissionProvider::DesktopPermissionProvider(std::shared_ptr<platform::AccessibilityTrust> accessibilityTrust)
    : trust(std::move(accessibilityTrust)) {}

PermissionState DesktopPermissionProvider::currentPermissionState() {
    const bool trusted = trust != nullptr && trust->isProcessTrusted();
    return PermissionState{trusted ? PermissionStatus::granted : PermissionStatus::denied, PermissionStatus::granted};
}

} // namespace kelvane
