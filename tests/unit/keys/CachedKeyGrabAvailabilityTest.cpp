/*
 * Checks that the answer to whether the volume keys are free is kept between calls and fetched
 * again after it is marked stale. A counting probe stands behind the cache, so the tests see both
 * the answer and its cost.
 */
#include "platform/CachedKeyGrabAvailability.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelvane::platform {
namespace {

class CountingProbe : public KeyGrabAvailability {
public:
    bool keysFree = true;
    int probes = 0;
    bool keysAreFree() override {
        ++probes;
        return keysFree;
    }
};

TEST(CachedKeyGrabAvailability, ProbesOnlyWhenMarkedStale) {
    auto probe = std::make_shared<CountingProbe>();
    CachedKeyGrabAvailability keyGrab(probe);

    EXPECT_TRUE(keyGrab.keysAreFree());
    for (int refresh = 0; refresh < 50; ++refresh) {
        EXPECT_TRUE(keyGrab.keysAreFree());
    }
    EXPECT_EQ(probe->probes, 1);

    probe->keysFree = false;
    EXPECT_TRUE(keyGrab.keysAreFree()) << "answers from the last probe";
    // Marking twice before the next question still costs one probe, which makes two in total.
    keyGrab.markStale();
    keyGrab.markStale();
    EXPECT_FALSE(keyGrab.keysAreFree());
    EXPECT_FALSE(keyGrab.keysAreFree());
    EXPECT_EQ(probe->probes, 2);
}

TEST(CachedKeyGrabAvailability, NoProbeMeansTheKeysAreNotFree) {
    CachedKeyGrabAvailability keyGrab(nullptr);
    EXPECT_FALSE(keyGrab.keysAreFree());
}

}  // namespace
}  // namespace kelvane::platform
