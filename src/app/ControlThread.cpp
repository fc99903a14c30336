/*
 * Starts a thread that builds the backend, reports success or failure through a promise, then runs
 * queued work in order until the queue is closed.
 */
#include "app/ControlThread.h"

namespace kelvane {

ControlThread::ControlThread(Factory factory) {
    std::promise<void> built;
    auto ready = built.get_future();
    thread_ = std::thread([this, factory = std::move(factory), built = std::move(built)]() mutable {
        run(std::move(factory), std::move(built));
    });
    try {
        ready.get();
    } catch (...) {
        // Destroying a thread that is still joinable ends the program, so it is joined before the
        // rethrow.
        thread_.join();
        throw;
    }
}

ControlThread::~ControlThread() { stop(); }

void ControlThread::stop() {
    // Closing comes first: run() leaves its loop only when take() gives nothing.
    queue_.close();
    if (thread_.joinable()) thread_.join();
}

void ControlThread::run(Factory factory, std::promise<void> built) {
    try {
        backend_ = factory();
    } catch (...) {
        built.set_exception(std::current_exception());
        return;
    }
    built.set_value();
    while (auto work = queue_.take()) (*work)();
    // The controller (and its software sessions) end here, before the layers under them.
    backend_.reset();
}

}  // namespace kelvane
