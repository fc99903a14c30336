#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace kelvane {

// Work for the control thread, in the order posted. A command that only
// states a latest target (a dial position, a refresh) replaces one of its
// kind waiting at the back, so a slow device never builds a backlog while
// every other order is kept: work posted in between is never overtaken.
// Thread-safe.
class ControlCommandQueue {
public:
    enum class Coalescing { none, volumeTarget, refresh, levels };
    using Work = std::function<void()>;

    // Returns false once closed (the work is dropped).
    bool push(Work work, Coalescing coalescing = Coalescing::none);
    // Waits for the next work; none once closed and empty.
    std::optional<Work> take();
    // Wakes the taker; work already queued is still handed out.
    void close();
    [[nodiscard]] std::size_t pending() const;

private:
    struct Entry {
        Work work;
        Coalescing coalescing;
    };
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Entry> entries_;
    bool closed_ = false;
};

}  // namespace kelvane
