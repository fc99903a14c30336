/*
 * Hands work from posting threads to one taking thread. Pushes merge with the entry at the back
 * where they can, decide picks from the front, and take wraps decide in a wait. One mutex guards
 * the entries and the closed flag.
 */
#include "app/ControlCommandQueue.h"

#include <utility>

namespace kelvane {

namespace {

bool setsTheVolume(ControlCommandQueue::Coalescing coalescing) {
    return coalescing == ControlCommandQueue::Coalescing::volumeTarget ||
           coalescing == ControlCommandQueue::Coalescing::volumeKeys;
}

}  // namespace

ControlCommandQueue::ControlCommandQueue(ReadyAt readyAt) : readyAt_(std::move(readyAt)) {}

bool ControlCommandQueue::push(Work work, Coalescing coalescing) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        // Keys are left out because replacing a run would lose its presses. Only the back is
        // compared: after target, refresh, target, a new target replaces the last and the first
        // still runs.
        if (coalescing != Coalescing::none && coalescing != Coalescing::volumeKeys && !entries_.empty() &&
            entries_.back().coalescing == coalescing) {
            entries_.back().work = std::move(work);
            return true;
        }
        entries_.push_back({std::move(work), coalescing, nullptr});
    }
    ready_.notify_one();
    return true;
}

bool ControlCommandQueue::pushKeyPress(MediaKeyPressEvent press, KeyWork work) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        if (!entries_.empty() && entries_.back().coalescing == Coalescing::volumeKeys) {
            // Only this lock reaches a run still queued; once taken it is the work's alone.
            entries_.back().presses->push_back(press);
            // The new `work` is dropped here; the one that started the run applies all its
            // presses.
            return true;
        }
        auto presses = std::make_shared<KeyPresses>(KeyPresses{press});
        // The closure and the entry share one vector, so presses added later reach the work.
        entries_.push_back({[presses, work = std::move(work)] { work(*presses); }, Coalescing::volumeKeys, presses});
    }
    ready_.notify_one();
    return true;
}

// Needs mutex_ held, and takes the work it returns off the queue. readyAt_ runs under that lock,
// so it must not call back into the queue.
ControlCommandQueue::Decision ControlCommandQueue::decide(TimePoint now) {
    if (entries_.empty()) return {std::nullopt, std::nullopt, closed_};
    // Only the front is asked about, and while it is held everything behind it waits too, which
    // keeps the order.
    if (setsTheVolume(entries_.front().coalescing) && readyAt_) {
        if (const TimePoint at = readyAt_(); at > now) return {std::nullopt, at, false};
    }
    Work work = std::move(entries_.front().work);
    entries_.pop_front();
    return {std::move(work), std::nullopt, false};
}

ControlCommandQueue::Decision ControlCommandQueue::poll(TimePoint now) {
    std::lock_guard lock(mutex_);
    return decide(now);
}

std::optional<ControlCommandQueue::Work> ControlCommandQueue::take() {
    std::unique_lock lock(mutex_);
    for (;;) {
        Decision decision = decide(Clock::now());
        if (decision.work) return std::move(decision.work);
        if (decision.finished) return std::nullopt;
        if (decision.lookAgainAt) {
            // A push, close or the time itself ends the wait; the loop then decides anew, so a
            // spurious wakeup does no harm.
            ready_.wait_until(lock, *decision.lookAgainAt);
        } else {
            ready_.wait(lock);
        }
    }
}

void ControlCommandQueue::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    ready_.notify_all();
}

std::size_t ControlCommandQueue::pending() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace kelvane
