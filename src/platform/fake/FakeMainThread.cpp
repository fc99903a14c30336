/*
 * Runs tasks and repeating timers on a virtual clock from one queue ordered by due time. Posting
 * and arming both insert through schedule, which needs mutex_ held; runDueUpTo takes entries out
 * one at a time and runs them unlocked, so a task may post more work or create timers. A timer and
 * its handle share one validity flag, through which the handle stops it.
 */
#include "platform/fake/FakeMainThread.h"

#include <algorithm>

namespace kelvane::platform {

struct FakeMainThread::TimerState {
    std::chrono::milliseconds interval{1};
    std::function<void()> block;
    std::shared_ptr<bool> valid;
};

namespace {

class FakeRepeatingTimer : public RepeatingTimer {
public:
    explicit FakeRepeatingTimer(std::shared_ptr<bool> valid) : valid_(std::move(valid)) {}
    // Dropping the handle ends the timer; its queued entry still counts as pending until it falls
    // due and does nothing.
    ~FakeRepeatingTimer() override { invalidate(); }
    FakeRepeatingTimer(const FakeRepeatingTimer&) = delete;
    FakeRepeatingTimer& operator=(const FakeRepeatingTimer&) = delete;

    void invalidate() override { *valid_ = false; }
    [[nodiscard]] bool isValid() const override { return *valid_; }

private:
    std::shared_ptr<bool> valid_;
};

}  // namespace

void FakeMainThread::post(Task task) {
    std::lock_guard lock(mutex_);
    schedule(now_, std::move(task));
}

void FakeMainThread::postAfter(std::chrono::milliseconds delay, Task task) {
    std::lock_guard lock(mutex_);
    schedule(now_ + std::max(delay, std::chrono::milliseconds{0}), std::move(task));
}

std::unique_ptr<RepeatingTimer> FakeMainThread::scheduleRepeating(std::chrono::milliseconds interval,
                                                                  std::function<void()> block) {
    auto timer = std::make_shared<TimerState>();
    // At 0 ms a timer would re-arm for the same instant and runDueUpTo would never return.
    timer->interval = std::max(interval, std::chrono::milliseconds{1});
    timer->block = std::move(block);
    timer->valid = std::make_shared<bool>(true);
    {
        std::lock_guard lock(mutex_);
        arm(timer);
    }
    return std::make_unique<FakeRepeatingTimer>(timer->valid);
}

// Called with the lock held.
void FakeMainThread::arm(const std::shared_ptr<TimerState>& timer) {
    // Each firing queues the next from now_, which runDueUpTo has set to this one's due time: from
    // 0, a 10 ms timer under advanceBy(35) fires at 10, 20 and 30 and waits for 40.
    schedule(now_ + timer->interval, [this, timer] {
        if (!*timer->valid) return;
        if (timer->block) timer->block();
        // Checked again because the block may invalidate its own timer.
        if (*timer->valid) {
            std::lock_guard lock(mutex_);
            arm(timer);
        }
    });
}

void FakeMainThread::schedule(std::chrono::milliseconds due, Task task) {
    // The sequence number keeps keys unique, so tasks due together all stay queued and run in
    // posting order.
    queue_.emplace(Key{due, sequence_++}, std::move(task));
}

int FakeMainThread::runDueUpTo(std::chrono::milliseconds limit) {
    int ran = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty() || queue_.begin()->first.first > limit) break;
            auto first = queue_.begin();
            now_ = std::max(now_, first->first.first);
            task = std::move(first->second);
            queue_.erase(first);
        }
        if (task) task();
        ++ran;
    }
    return ran;
}

int FakeMainThread::runUntilIdle() { return runDueUpTo(now()); }

int FakeMainThread::advanceBy(std::chrono::milliseconds duration) {
    const auto target = now() + duration;
    const int ran = runDueUpTo(target);
    std::lock_guard lock(mutex_);
    // The run leaves the clock at the last due entry, so the rest of the duration is added here.
    now_ = target;
    return ran;
}

std::chrono::milliseconds FakeMainThread::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

std::size_t FakeMainThread::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace kelvane::platform
