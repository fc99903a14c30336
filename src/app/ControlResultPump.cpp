/*
 * Carries continuations to the pump's own thread: `deliver` stores one and queues a `drain`, which
 * runs all that wait, in order.
 */
#include "app/ControlResultPump.h"

#include <QMetaObject>

namespace kelvane {

ControlResultPump::ControlResultPump(QObject* parent) : QObject(parent) {}

void ControlResultPump::deliver(QPointer<QObject> context, std::function<void()> continuation) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back({std::move(context), std::move(continuation)});
    }
    QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
}

void ControlResultPump::drain() {
    for (;;) {
        Pending next;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) return;
            next = std::move(pending_.front());
            pending_.pop_front();
        }
        // Runs outside the lock, so a continuation may call `deliver`; one whose context is gone
        // is dropped.
        if (next.context) next.continuation();
    }
}

}  // namespace kelvane
