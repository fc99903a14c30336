/*
 * Checks the hand-driven main thread and the token that ties callbacks to an owner's lifetime.
 * Posted tasks wait until runUntilIdle() or advanceBy() is called, and time moves only through
 * advanceBy(), so order and timing come out the same on every run.
 */
#include "platform/OwnerToken.h"
#include "platform/fake/FakeMainThread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvane::platform {
namespace {

using namespace std::chrono_literals;
using Log = std::vector<std::string>;

TEST(FakeMainThread, RunsTasksInOrderAndAYieldGoesBehindEverythingQueued) {
    FakeMainThread main;
    Log log;
    main.post([&] {
        log.emplace_back("a starts");
        // Posted while the first task runs, so it lands behind b and c. It still belongs to the
        // same runUntilIdle() call, which is why that returns 4 for three tasks posted outside.
        main.post([&] { log.emplace_back("a after its yield"); });
    });
    main.post([&] { log.emplace_back("b"); });
    main.post([&] { log.emplace_back("c"); });
    EXPECT_TRUE(log.empty()) << "nothing runs while the current event is handled";
    EXPECT_EQ(main.runUntilIdle(), 4);
    EXPECT_EQ(log, (Log{"a starts", "b", "c", "a after its yield"}));
}

TEST(FakeMainThread, AWaitingTaskLetsOthersRunAndResumesWhenDue) {
    FakeMainThread main;
    Log log;
    main.post([&] {
        log.emplace_back("waits 100 ms");
        main.postAfter(100ms, [&] { log.emplace_back("resumed at " + std::to_string(main.now().count())); });
    });
    main.postAfter(40ms, [&] { log.emplace_back("other at 40"); });
    main.runUntilIdle();
    main.post([&] { log.emplace_back("queued meanwhile"); });
    // Running until idle does not move the clock: the 40 ms task stays pending and is logged after
    // this one, though it was posted earlier.
    main.runUntilIdle();
    main.advanceBy(99ms);
    EXPECT_EQ(log, (Log{"waits 100 ms", "queued meanwhile", "other at 40"}));
    main.advanceBy(1ms);
    EXPECT_EQ(log.back(), "resumed at 100");
    EXPECT_EQ(main.pendingCount(), 0U);
}

TEST(FakeMainThread, AWeakOwnerGoneWhileItsTaskWaitsStopsIt) {
    FakeMainThread main;
    int ran = 0;
    auto owner = std::make_unique<OwnerToken>();
    main.postAfter(1s, owner->weak(), [&] { ++ran; });
    main.post(owner->weak(), [&] { ++ran; });
    main.runUntilIdle();
    // The posted task has already run, the delayed one is still waiting. Its owner is gone when it
    // falls due, so ran stays at 1.
    owner.reset();
    main.advanceBy(2s);
    EXPECT_EQ(ran, 1);
}

TEST(FakeMainThread, RepeatingTimerFiresEachIntervalUntilInvalidated) {
    FakeMainThread main;
    int fired = 0;
    auto timer = main.scheduleRepeating(100ms, [&] { ++fired; });
    // Fires at 100, 200 and 300 ms; the remaining 50 ms are not enough for a fourth.
    main.advanceBy(350ms);
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(timer->isValid());
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    main.advanceBy(1s);
    EXPECT_EQ(fired, 3);

    auto dropped = main.scheduleRepeating(100ms, [&] { ++fired; });
    dropped.reset();
    main.advanceBy(1s);
    EXPECT_EQ(fired, 3) << "destroying the handle invalidates";
}

TEST(FakeMainThread, ATimerInvalidatedByItsOwnBlockStops) {
    FakeMainThread main;
    int fired = 0;
    std::unique_ptr<RepeatingTimer> timer;
    // Captures timer by reference because it is assigned only after this block is built. The block
    // first runs in advanceBy(), when the handle is in place. It fires at 10 and 20 ms, then no
    // more.
    timer = main.scheduleRepeating(10ms, [&] {
        if (++fired == 2) timer->invalidate();
    });
    main.advanceBy(100ms);
    EXPECT_EQ(fired, 2);
}

TEST(OwnerToken, GuardedCallbackDoesNothingOnceTheOwnerIsGone) {
    int calls = 0;
    std::string last;
    std::function<void(int)> count;
    std::function<void(std::int64_t, const std::string&)> name;
    {
        OwnerToken token;
        count = token.guarded([&](int by) { calls += by; });
        name = token.guarded([&](std::int64_t id, const std::string& text) { last = std::to_string(id) + text; });
        count(2);
        name(7, " LOW");
    }
    // The wrappers outlive the token and can still be called, but neither reaches its lambda:
    // calls stays at 2 and last at the earlier text.
    count(5);
    name(8, " MID");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(last, "7 LOW");
}

}  // namespace
}  // namespace kelvane::platform
