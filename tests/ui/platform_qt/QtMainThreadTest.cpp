/*
 * Checks the main-thread task queue and the repeating timer on a real Qt event loop. Tasks append
 * to a log or a counter, and processEventsUntil turns the loop until the expected amount has
 * arrived. Where something must not happen, a later sentinel task marks the point by which it
 * would have happened.
 */
#include "fixtures/QtTestApplication.h"
#include "platform/OwnerToken.h"
#include "platform/qt/QtMainThreadTaskQueue.h"
#include "platform/qt/QtTimerScheduler.h"

#include <gtest/gtest.h>

#include <QThread>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kelvane::platform {
namespace {

using namespace std::chrono_literals;
using kelvane::testing::processEventsUntil;
using Log = std::vector<std::string>;

class QtMainThreadTest : public ::testing::Test {
protected:
    void SetUp() override { kelvane::testing::qtTestApplication(); }

    QtMainThreadTaskQueue tasks;
    QtTimerScheduler timers;
    Log log;
};

TEST_F(QtMainThreadTest, TasksRunInOrderAfterTheCurrentEventAndAYieldGoesLast) {
    tasks.post([&] {
        log.emplace_back("a");
        tasks.post([&] { log.emplace_back("a after its yield"); });
    });
    tasks.post([&] { log.emplace_back("b"); });
    tasks.post([&] { log.emplace_back("c"); });
    // Posting only queues: even on the main thread nothing runs before the loop turns.
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(processEventsUntil([&] { return log.size() == 4; }));
    // While "a" runs, "b" and "c" are already queued, so the task it posts lands behind both.
    EXPECT_EQ(log, (Log{"a", "b", "c", "a after its yield"}));
}

TEST_F(QtMainThreadTest, AWaitLetsOtherTasksRun) {
    // A wait far longer than any stall of a busy machine, so what runs meanwhile is certain.
    tasks.post([&] {
        log.emplace_back("a waits");
        tasks.postAfter(60s, [&] { log.emplace_back("a resumes"); });
    });
    tasks.post([&] {
        log.emplace_back("b");
        tasks.post([&] { log.emplace_back("b again"); });
    });
    tasks.postAfter(50ms, [&] { log.emplace_back("c after 50 ms"); });
    ASSERT_TRUE(processEventsUntil([&] { return log.size() == 4; }));
    // The 60 s task never gets to run here; the four entries are "a waits", "b", "b again" and the
    // 50 ms one.
    EXPECT_EQ(Log(log.begin(), log.begin() + 3), (Log{"a waits", "b", "b again"}));
    EXPECT_EQ(log.back(), "c after 50 ms");
}

TEST_F(QtMainThreadTest, AWaitingTaskResumesOnceDue) {
    tasks.postAfter(20ms, [&] { log.emplace_back("resumed"); });
    tasks.postAfter(0ms, [&] { log.emplace_back("no wait"); });
    ASSERT_TRUE(processEventsUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (Log{"no wait", "resumed"}));
}

TEST_F(QtMainThreadTest, AnOwnerGoneWhileItsTaskWaitsStopsTheTask) {
    auto owner = std::make_unique<OwnerToken>();
    tasks.postAfter(30ms, owner->weak(), [&] { log.emplace_back("guarded wait"); });
    tasks.post(owner->weak(), [&] { log.emplace_back("guarded"); });
    // The owner goes before any event is processed, so both guarded tasks are still pending, and
    // the weak tokens they were posted with have expired.
    owner.reset();
    // Due after the guarded wait, so once it has run the guarded ones have had their turn.
    tasks.postAfter(90ms, [&] { log.emplace_back("sentinel"); });
    ASSERT_TRUE(processEventsUntil([&] { return !log.empty(); }));
    EXPECT_EQ(log, (Log{"sentinel"}));
}

TEST_F(QtMainThreadTest, TasksPostedFromAnotherThreadRunInOrderOnTheMainThread) {
    std::vector<int> order;
    bool allOnMain = true;
    QThread* main = QThread::currentThread();
    std::thread worker([&] {
        for (int index = 0; index < 200; ++index) {
            // The index is copied, the rest is shared by reference. The vector needs no lock, as
            // only the main thread appends to it.
            tasks.post([&, index] {
                order.push_back(index);
                allOnMain = allOnMain && QThread::currentThread() == main;
            });
        }
        tasks.postAfter(10ms, [&] { order.push_back(-1); });
    });
    worker.join();
    ASSERT_TRUE(processEventsUntil([&] { return order.size() == 201; }));
    EXPECT_TRUE(allOnMain);
    // The delayed -1 comes last, making 200 + 1 = 201 entries. It is taken off before the sort
    // check, which it would break.
    EXPECT_EQ(order.back(), -1);
    order.pop_back();
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST_F(QtMainThreadTest, ARepeatingTimerFiresUntilInvalidated) {
    int fired = 0;
    auto timer = timers.scheduleRepeating(10ms, [&] { ++fired; });
    ASSERT_TRUE(processEventsUntil([&] { return fired >= 3; }));
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    const int atInvalidate = fired;
    bool sentinel = false;
    // 60 ms is six periods of the 10 ms timer, enough for a stray firing to show.
    tasks.postAfter(60ms, [&] { sentinel = true; });
    ASSERT_TRUE(processEventsUntil([&] { return sentinel; }));
    EXPECT_EQ(fired, atInvalidate);
}

TEST_F(QtMainThreadTest, ATimerMayEndItselfFromItsBlock) {
    int fired = 0;
    std::unique_ptr<RepeatingTimer> timer;
    timer = timers.scheduleRepeating(5ms, [&] {
        // Destroys the timer while its own block is running, so the block must touch nothing of
        // the timer afterwards.
        if (++fired == 2) timer.reset();
    });
    bool sentinel = false;
    ASSERT_TRUE(processEventsUntil([&] { return fired == 2; }));
    tasks.postAfter(40ms, [&] { sentinel = true; });
    ASSERT_TRUE(processEventsUntil([&] { return sentinel; }));
    EXPECT_EQ(fired, 2);
}

}  // namespace
}  // namespace kelvane::platform
