/*
 * Checks that the accessibility permission follows the trust object on each query while audio
 * capture is reported as granted throughout.
 */
#include "app/MacPermissionProvider.h"
#include "platform/fake/FakeAccessibilityTrust.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kelvane::MacPermissionProvider;
using kelvane::PermissionState;
using kelvane::PermissionStatus;

TEST(MacPermissionProviderTest, AccessibilityFollowsTrustAndAudioCaptureIsAlwaysGranted) {
    auto trust = std::make_shared<kelvane::platform::FakeAccessibilityTrust>();
    MacPermissionProvider provider(trust);

    trust->trusted = true;
    EXPECT_EQ(provider.currentPermissionState(), (PermissionState{PermissionStatus::granted, PermissionStatus::granted}));
    // The same provider is asked again, so the answer cannot have been fixed when it was built.
    trust->trusted = false;
    EXPECT_EQ(provider.currentPermissionState(), (PermissionState{PermissionStatus::denied, PermissionStatus::granted}));

    // A null trust object is accepted and counts as not trusted.
    MacPermissionProvider withoutTrust(nullptr);
    EXPECT_EQ(withoutTrust.currentPermissionState(),
              (PermissionState{PermissionStatus::denied, PermissionStatus::granted}));
}

} // namespace
