/*
 * Checks that the accessibility permission follows the trust source, while audio capture is
 * reported as granted in each case.
 */
#include "adapters/DesktopPermissionProvider.h"
#include "platform/fake/FakeAccessibilityTrust.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kelvane::DesktopPermissionProvider;
using kelvane::PermissionState;
using kelvane::PermissionStatus;

TEST(DesktopPermissionProviderTest, AccessibilityFollowsTrustAndAudioCaptureIsAlwaysGranted) {
    auto trust = std::make_shared<kelvane::platform::FakeAccessibilityTrust>();
    DesktopPermissionProvider provider(trust);

    trust->trusted = true;
    EXPECT_EQ(provider.currentPermissionState(), (PermissionState{PermissionStatus::granted, PermissionStatus::granted}));
    // The same provider must now answer differently, so trust has to be asked again on a later
    // call and not kept from the first.
    trust->trusted = false;
    EXPECT_EQ(provider.currentPermissionState(), (PermissionState{PermissionStatus::denied, PermissionStatus::granted}));

    // Without a trust source, accessibility counts as denied.
    DesktopPermissionProvider withoutTrust(nullptr);
    EXPECT_EQ(withoutTrust.currentPermissionState(),
              (PermissionState{PermissionStatus::denied, PermissionStatus::granted}));
}

} // namespace
