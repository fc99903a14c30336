/*
 * Drives a bounded retry schedule on a fake main thread whose clock moves only when the test
 * advances it, so seconds of retries take no real time. The callback returns true to stop;
 * otherwise tries go on until the count is used up or the owner token is gone.
 */
#include "app/BoundedAttempts.h"

#include "platform/OwnerToken.h"
#include "platform/fake/FakeMainThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace kelvane {
namespace {

using namespace std::chrono_literals;
using platform::FakeMainThread;
using platform::OwnerToken;

// The first-run presentation: 12 tries 0.1 s apart, the first after a yield.
constexpr BoundedAttempts firstRun{12, 0ms, 100ms};
// The key grab retries: 30 tries 1 s apart.
constexpr BoundedAttempts keyGrabRetries{30, 1000ms, 1000ms};

TEST(BoundedAttempts, TriesAtMostTheGivenNumberOfTimesAtTheGivenPace) {
    FakeMainThread main;
    OwnerToken owner;
    std::vector<std::chrono::milliseconds> tries;
    scheduleBoundedAttempts(main, owner.weak(), firstRun, [&] {
        tries.push_back(main.now());
        return false;
    });
    EXPECT_TRUE(tries.empty()) << "nothing runs before the current event is done";
    main.runUntilIdle();
    EXPECT_EQ(tries, std::vector<std::chrono::milliseconds>{0ms});
    main.advanceBy(5s);
    ASSERT_EQ(tries.size(), 12U);
    // The first try is at 0 ms and eleven more follow 100 ms apart, so the twelfth is at 1100 ms,
    // well within the 5 s.
    EXPECT_EQ(tries.back(), 1100ms);
    EXPECT_EQ(main.pendingCount(), 0U);
}

TEST(BoundedAttempts, StopsAtTheFirstSuccessOrWhenTheOwnerIsGone) {
    FakeMainThread main;
    int tries = 0;
    {
        OwnerToken owner;
        scheduleBoundedAttempts(main, owner.weak(), keyGrabRetries, [&] { return ++tries == 3; });
        main.advanceBy(10s);
        EXPECT_EQ(tries, 3);
    }
    tries = 0;
    auto owner = std::make_unique<OwnerToken>();
    // The count is at least 1 after the increment, so this never succeeds and just the owner's end
    // can stop it.
    scheduleBoundedAttempts(main, owner->weak(), keyGrabRetries, [&] { return ++tries == 0; });
    main.advanceBy(2s);
    EXPECT_EQ(tries, 2);
    owner.reset();
    main.advanceBy(60s);
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(main.pendingCount(), 0U);

    OwnerToken never;
    scheduleBoundedAttempts(main, never.weak(), keyGrabRetries, [&] { return ++tries < 0; });
    main.advanceBy(60s);
    // The counter was left at 2, so 2 + 30 makes 32; the last try is due at 30 s.
    EXPECT_EQ(tries, 32) << "30 tries and no more";
}

}  // namespace
}  // namespace kelvane
