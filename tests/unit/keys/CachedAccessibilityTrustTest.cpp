/*
 * Checks that the cache asks its probe on first use and after markStale, and otherwise repeats the
 * last answer. A counting probe makes those calls visible.
 */
#include "platform/CachedAccessibilityTrust.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelvane::platform {
namespace {

class CountingTrust : public AccessibilityTrust {
public:
    bool trusted = true;
    int probes = 0;
    bool isProcessTrusted() override {
        ++probes;
        return trusted;
    }
};

TEST(CachedAccessibilityTrust, ProbesOnlyWhenMarkedStale) {
    auto probe = std::make_shared<CountingTrust>();
    CachedAccessibilityTrust trust(probe);

    EXPECT_TRUE(trust.isProcessTrusted());
    for (int refresh = 0; refresh < 50; ++refresh) {
        EXPECT_TRUE(trust.isProcessTrusted());
    }
    EXPECT_EQ(probe->probes, 1);

    probe->trusted = false;
    EXPECT_TRUE(trust.isProcessTrusted()) << "answers from the last probe";
    trust.markStale();
    // Marks do not add up: two of them before the next read cost one probe, which brings the total
    // to 2.
    trust.markStale();
    EXPECT_FALSE(trust.isProcessTrusted());
    EXPECT_FALSE(trust.isProcessTrusted());
    EXPECT_EQ(probe->probes, 2);
}

TEST(CachedAccessibilityTrust, NoProbeIsNotTrusted) {
    CachedAccessibilityTrust trust(nullptr);
    EXPECT_FALSE(trust.isProcessTrusted());
}

} // namespace
} // namespace kelvane::platform
