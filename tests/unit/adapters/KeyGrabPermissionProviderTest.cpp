/*
 * Checks that the permission state follows whether the keys are free at the moment it is asked
 * for.
 */
#include "adapters/KeyGrabPermissionProvider.h"
#include "platform/fake/FakeKeyGrabAvailability.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kelvane::KeyGrabPermissionProvider;
using kelvane::PermissionState;
using kelvane::PermissionStatus;

TEST(KeyGrabPermissionProviderTest, KeysAreGrantedWhileFree) {
    auto keyGrab = std::make_shared<kelvane::platform::FakeKeyGrabAvailability>();
    KeyGrabPermissionProvider provider(keyGrab);

    keyGrab->keysFree = true;
    EXPECT_EQ(provider.currentPermissionState(), (PermissionState{PermissionStatus::granted}));
    // The same provider is asked again, so an answer kept from the first call would fail here.
    keyGrab->keysFree = false;
    EXPECT_EQ(provider.currentPermissionState(), (PermissionState{PermissionStatus::denied}));

    // A null key grab is accepted and reads as denied.
    KeyGrabPermissionProvider withoutKeyGrab(nullptr);
    EXPECT_EQ(withoutKeyGrab.currentPermissionState(), (PermissionState{PermissionStatus::denied}));
}

}  // namespace
