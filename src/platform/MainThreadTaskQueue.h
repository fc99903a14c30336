#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace kelvane::platform {

// Work queued to run on the main (GUI) thread after the current event has been
// handled. Tasks run in the order queued. A task yields once by queueing its
// continuation with `post` (everything queued before runs first) and waits
// without blocking the main thread by queueing it with `postAfter`.
class MainThreadTaskQueue {
public:
    using Task = std::function<void()>;

    virtual ~MainThreadTaskQueue() = default;

    // Safe from any thread.
    virtual void post(Task task) = 0;
    // Runs `task` on the main thread once `delay` has passed; tasks due at the
    // same time run in the order queued. Safe from any thread.
    virtual void postAfter(std::chrono::milliseconds delay, Task task) = 0;

    // The same, holding the owner weakly: nothing runs once it is gone.
    void post(std::weak_ptr<const void> owner, Task task) { post(guard(std::move(owner), std::move(task))); }
    void postAfter(std::chrono::milliseconds delay, std::weak_ptr<const void> owner, Task task) {
        postAfter(delay, guard(std::move(owner), std::move(task)));
    }

private:
    static Task guard(std::weak_ptr<const void> owner, Task task) {
        return [owner = std::move(owner), task = std::move(task)] {
            if (!owner.expired() && task) {
                task();
            }
        };
    }
};

}  // namespace kelvane::platform
