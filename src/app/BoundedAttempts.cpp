/*
 * Makes the tries as a chain of queued tasks: each makes one try and queues the next only if it
 * failed with tries left.
 */
#include "app/BoundedAttempts.h"

#include <utility>

namespace kelvane {

namespace {

// Shared by the whole chain. The queue is held by reference and must outlive it.
struct Run {
    platform::MainThreadTaskQueue& queue;
    std::weak_ptr<const void> owner;
    BoundedAttempts plan;
    std::function<bool()> attempt;
};

void tryNext(const std::shared_ptr<Run>& run, int attemptsLeft, std::chrono::milliseconds delay) {
    auto task = [run, attemptsLeft] {
        if (run->owner.expired() || !run->attempt) {
            return;
        }
        // Three attempts run with 3, 2 and 1 left; the last ends the chain even when it fails.
        if (run->attempt() || attemptsLeft <= 1) {
            return;
        }
        tryNext(run, attemptsLeft - 1, run->plan.interval);
    };
    if (delay.count() <= 0) {
        run->queue.post(std::move(task));
    } else {
        run->queue.postAfter(delay, std::move(task));
    }
}

}  // namespace

void scheduleBoundedAttempts(platform::MainThreadTaskQueue& queue, std::weak_ptr<const void> owner,
                             BoundedAttempts plan, std::function<bool()> attempt) {
    if (plan.attempts <= 0) {
        return;
    }
    auto run = std::make_shared<Run>(Run{queue, std::move(owner), plan, std::move(attempt)});
    tryNext(run, plan.attempts, plan.firstDelay);
}

}  // namespace kelvane
