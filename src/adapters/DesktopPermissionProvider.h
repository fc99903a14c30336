#pragma once

#include "core/PermissionProviding.h"
#include "platform/AccessibilityTrust.h"

#include <memory>

namespace kelvane {

// Accessibility is the right to capture the volume keys; system audio capture
// has no query and is reported granted (a refused tap says so when created).
class DesktopPermissionProvider : public PermissionProviding {
public:
    explicit DesktopPermissionProvider(std::shared_ptr<platform::AccessibilityTrust> trust);

    PermissionState currentPermissionState() override;

    // No desktop here has a trust prompt; the setup guide explains how to free
    // the keys instead.
    static void requestAccessibilityPrompt() {}

private:
    std::shared_ptr<platform::AccessibilityTrust> trust;
};

} // namespace kelvane
