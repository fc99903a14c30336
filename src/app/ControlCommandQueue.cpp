/*
 * Passes work between threads through a deque guarded by one mutex; the condition variable wakes
 * the taker for a new entry or for closing.
 */
#include "app/ControlCommandQueue.h"

#include <utility>

namespace kelvane {

bool ControlCommandQueue::push(Work work, Coalescing coalescing) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        // Only the back entry is compared: volume, refresh, volume stays three entries.
        if (coalescing != Coalescing::none && !entries_.empty() && entries_.back().coalescing == coalescing) {
            // Needs no wake-up, since the replaced entry already gave one.
            entries_.back().work = std::move(work);
            return true;
        }
        entries_.push_back({std::move(work), coalescing});
    }
    ready_.notify_one();
    return true;
}

std::optional<ControlCommandQueue::Work> ControlCommandQueue::take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return closed_ || !entries_.empty(); });
    // Empty after the wait means closed.
    if (entries_.empty()) return std::nullopt;
    Work work = std::move(entries_.front().work);
    entries_.pop_front();
    return work;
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
