#pragma once

#include <functional>
#include <future>
#include <memory>
#include <span>
#include <stdexcept>
#include <thread>
#include <utility>

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "app/ControlBackend.h"
#include "app/ControlCommandQueue.h"
#include "app/ControlResultPump.h"
#include "core/KelvaneController.h"

namespace kelvane {

// The thread that owns the controller and its adapters and runs every
// controller call in order, so a slow monitor or a stalled sound server
// never stops the GUI thread. Results go back to the GUI thread as queued
// calls on a context object; once that object is gone they are dropped.
class ControlThread {
public:
    using Factory = std::function<std::unique_ptr<ControlBackend>()>;
    using Coalescing = ControlCommandQueue::Coalescing;

    // Starts the thread and builds the backend on it; returns once built.
    // A factory that throws ends the thread; the exception is rethrown here.
    explicit ControlThread(Factory factory);
    // Runs what is queued, then destroys the backend on its thread and joins.
    ~ControlThread();
    ControlThread(const ControlThread&) = delete;
    ControlThread& operator=(const ControlThread&) = delete;

    // Runs `work` on the control thread, then hands its result to `done`
    // on `context`'s thread (unless `context` is gone by then).
    template <typename Result>
    void post(std::function<Result(KelvaneController&)> work, QObject* context, std::function<void(Result)> done,
              Coalescing coalescing = Coalescing::none) {
        QPointer<QObject> guard(context);
        queue_.push(
            [this, work = std::move(work), guard, done = std::move(done)] {
                Result result = work(backend_->controller());
                pump_->deliver(guard, [done, result = std::move(result)] { done(result); });
            },
            coalescing);
    }

    // A volume key press: joins the run of presses waiting for the device, or
    // starts one that `work` applies on the control thread; its result goes
    // to `done` on `context`'s thread, as post's does.
    template <typename Result>
    void postKeyPress(MediaKeyPressEvent press,
                      std::function<Result(KelvaneController&, std::span<const MediaKeyPressEvent>)> work,
                      QObject* context, std::function<void(Result)> done) {
        QPointer<QObject> guard(context);
        queue_.pushKeyPress(press, [this, work = std::move(work), guard,
                                    done = std::move(done)](const ControlCommandQueue::KeyPresses& presses) {
            Result result = work(backend_->controller(), presses);
            pump_->deliver(guard, [done, result = std::move(result)] { done(result); });
        });
    }

    // Runs `work` on the control thread and waits for it (start-up and shutdown only).
    template <typename Result>
    Result call(std::function<Result(KelvaneController&)> work) {
        std::packaged_task<Result()> task([this, &work] { return work(backend_->controller()); });
        auto future = task.get_future();
        if (!queue_.push([&task] { task(); })) throw std::runtime_error("the control thread has stopped");
        return future.get();
    }

    // Ends the thread now (the destructor does the same): queued work still runs first.
    void stop();

    [[nodiscard]] std::thread::id id() const { return thread_.get_id(); }

private:
    void run(Factory factory, std::promise<void> built);

    // Volume work waits for the devices under the controller to be ready (asked on the control thread).
    ControlCommandQueue queue_{
        [this] { return backend_ ? backend_->commandsReadyAt() : ControlCommandQueue::TimePoint{}; }};
    // Lives on the thread that made this object (the GUI thread).
    std::unique_ptr<ControlResultPump> pump_ = std::make_unique<ControlResultPump>();
    std::unique_ptr<ControlBackend> backend_;
    std::thread thread_;
};

}  // namespace kelvane
