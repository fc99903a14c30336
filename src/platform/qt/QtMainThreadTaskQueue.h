#pragma once

#include "platform/MainThreadTaskQueue.h"

#include <QObject>

#include <memory>

namespace kelvane::platform {

// Tasks as queued calls on the Qt event loop of the thread that made the
// queue (the GUI thread); waits are single-shot precise timers there. Tasks
// still queued when the queue is destroyed never run.
class QtMainThreadTaskQueue : public MainThreadTaskQueue {
public:
    using MainThreadTaskQueue::post;
    using MainThreadTaskQueue::postAfter;

    QtMainThreadTaskQueue();
    ~QtMainThreadTaskQueue() override;
    QtMainThreadTaskQueue(const QtMainThreadTaskQueue&) = delete;
    QtMainThreadTaskQueue& operator=(const QtMainThreadTaskQueue&) = delete;

    void post(Task task) override;
    void postAfter(std::chrono::milliseconds delay, Task task) override;

private:
    std::unique_ptr<QObject> context_;
};

}  // namespace kelvane::platform
