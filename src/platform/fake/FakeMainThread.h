#pragma once

#include "platform/MainThreadTaskQueue.h"
#include "platform/TimerScheduler.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace kelvane::platform {

// The main thread's task queue and timers on a virtual clock that moves only
// when a test says so. Nothing runs by itself: `runUntilIdle` runs what is
// due now, `advanceBy` moves the clock and runs what falls due on the way,
// in due order, then in queue order.
class FakeMainThread : public MainThreadTaskQueue, public TimerScheduler {
public:
    using MainThreadTaskQueue::post;
    using MainThreadTaskQueue::postAfter;

    void post(Task task) override;
    void postAfter(std::chrono::milliseconds delay, Task task) override;
    [[nodiscard]] std::unique_ptr<RepeatingTimer> scheduleRepeating(std::chrono::milliseconds interval,
                                                                    std::function<void()> block) override;

    // Runs every task due now, including those they queue for now; the number run.
    int runUntilIdle();
    // Moves the clock forward, running each task and timer as it falls due.
    int advanceBy(std::chrono::milliseconds duration);

    [[nodiscard]] std::chrono::milliseconds now() const;
    // Queued tasks and armed timers, due or not.
    [[nodiscard]] std::size_t pendingCount() const;

private:
    struct TimerState;
    using Key = std::pair<std::chrono::milliseconds, std::uint64_t>;

    void schedule(std::chrono::milliseconds due, Task task);
    void arm(const std::shared_ptr<TimerState>& timer);
    int runDueUpTo(std::chrono::milliseconds limit);

    mutable std::mutex mutex_;
    std::chrono::milliseconds now_{0};
    std::uint64_t sequence_ = 0;
    std::map<Key, Task> queue_;
};

}  // namespace kelvane::platform
