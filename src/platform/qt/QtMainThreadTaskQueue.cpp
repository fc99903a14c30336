#include "platform/qt/QtMainThreadTaskQueue.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace kelvane::platform {
namespace {

int timerMilliseconds(std::chrono::milliseconds delay) {
    const auto count = std::clamp<std::chrono::milliseconds::rep>(delay.count(), 0, std::numeric_limits<int>::max());
    return static_cast<int>(count);
}

}  // namespace

QtMainThreadTaskQueue::QtMainThreadTaskQueue() : context_(std::make_unique<QObject>()) {}

QtMainThreadTaskQueue::~QtMainThreadTaskQueue() = default;

void QtMainThreadTaskQueue::post(Task task) {
    // Queued calls to one receiver are delivered in the order posted.
    QMetaObject::invokeMethod(context_.get(), std::move(task), Qt::QueuedConnection);
}

void QtMainThreadTaskQueue::postAfter(std::chrono::milliseconds delay, Task task) {
    QObject* context = context_.get();
    const int milliseconds = timerMilliseconds(delay);
    auto start = [context, milliseconds, task = std::move(task)]() mutable {
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, context, std::move(task));
    };
    if (QThread::currentThread() == context->thread()) {
        start();
    } else {
        // The timer has to start on the main thread to fire there.
        QMetaObject::invokeMethod(context, std::move(start), Qt::QueuedConnection);
    }
}

}  // namespace kelvane::platform
