#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include <QObject>
#include <QPointer>

namespace kelvane {

// The one way results come back to the GUI thread: the control
// thread queues a continuation under a lock and pokes the pump, which runs
// every queued one on its own (GUI) thread, skipping those whose context has
// gone. The lock, not the event, carries the data across, so the handover is
// plain to a thread checker too.
class ControlResultPump : public QObject {
    Q_OBJECT

public:
    explicit ControlResultPump(QObject* parent = nullptr);

    // Any thread.
    void deliver(QPointer<QObject> context, std::function<void()> continuation);

public slots:
    // The pump's thread.
    void drain();

private:
    struct Pending {
        QPointer<QObject> context;
        std::function<void()> continuation;
    };
    std::mutex mutex_;
    std::deque<Pending> pending_;
};

}  // namespace kelvane
