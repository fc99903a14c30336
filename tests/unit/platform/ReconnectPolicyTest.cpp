#include <gtest/gtest.h>

#include "platform/ReconnectPolicy.h"

namespace kelvane::platform {
namespace {

using std::chrono::milliseconds;

TEST(ReconnectPolicy, DoublesFromTheFirstDelayUpToTheLongest) {
    struct Case {
        ReconnectPolicy policy;
        unsigned failures;
        milliseconds delay;
    };
    const Case cases[] = {
        {{}, 0, milliseconds(50)},
        {{}, 1, milliseconds(100)},
        {{}, 4, milliseconds(800)},
        {{}, 5, milliseconds(1000)},
        {{}, 1000, milliseconds(1000)},                                  // never past the longest, never overflows
        {{milliseconds(0), milliseconds(10)}, 0, milliseconds(1)},       // a zero first delay would spin
        {{milliseconds(300), milliseconds(100)}, 3, milliseconds(300)},  // a longest below the first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.policy.delayAfter(c.failures), c.delay)
            << c.policy.first.count() << "/" << c.policy.longest.count() << " after " << c.failures;
    }
}

}  // namespace
}  // namespace kelvane::platform
