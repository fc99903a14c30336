/*
 * Checks that ScopedAudioHardware installs a layer for its own lifetime and, when scopes are
 * nested, hands back the one before it.
 */
#include "native/KVAudioHardware.h"

#include <gtest/gtest.h>

#include "fixtures/ScopedAudioHardware.h"
#include "platform/fake/FakeAudioHardware.h"

namespace kelvane::test {
namespace {

TEST(KVAudioHardware, ScopedInstallationRestoresThePreviousLayer) {
    platform::FakeAudioHardware outer;
    platform::FakeAudioHardware inner;
    // Taken before the first scope, so the last check holds whatever layer was installed at the
    // start.
    platform::AudioHardware* before = KVAudioHardware();
    {
        ScopedAudioHardware installOuter(outer);
        EXPECT_EQ(KVAudioHardware(), &outer);
        {
            ScopedAudioHardware installInner(inner);
            EXPECT_EQ(KVAudioHardware(), &inner);
        }
        EXPECT_EQ(KVAudioHardware(), &outer);
    }
    EXPECT_EQ(KVAudioHardware(), before);
}

}  // namespace
}  // namespace kelvane::test
