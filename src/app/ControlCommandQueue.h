#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "app/MediaKeyPress.h"

namespace kelvane {

// Work for the control thread, in the order posted. A command that only
// states a latest target (a dial position, a refresh) replaces one of its
// kind waiting at the back, and a volume key joins the run of keys waiting at
// the back (applied together, every step counted), so a slow device never
// builds a backlog while every other order is kept: work posted in between is
// never overtaken. Volume work (targets and keys) is also held until the
// device can take its next command (`ReadyAt`), so what comes meanwhile joins
// it instead of waiting behind a write for a target already superseded.
// Thread-safe; `ReadyAt` is asked on the taking thread only.
class ControlCommandQueue {
public:
    enum class Coalescing { none, volumeTarget, refresh, levels, volumeKeys };
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Work = std::function<void()>;
    using KeyPresses = std::vector<MediaKeyPressEvent>;
    // Applies a whole run of key presses, in the order pressed.
    using KeyWork = std::function<void(const KeyPresses&)>;
    // When the device takes its next command without waiting; the past (or none) is now.
    using ReadyAt = std::function<TimePoint()>;

    explicit ControlCommandQueue(ReadyAt readyAt = {});

    // Returns false once closed (the work is dropped).
    bool push(Work work, Coalescing coalescing = Coalescing::none);
    // A volume key: joins the run waiting at the back, else starts a run that
    // `work` applies. Returns false once closed.
    bool pushKeyPress(MediaKeyPressEvent press, KeyWork work);
    // Waits for the next work; none once closed and empty.
    std::optional<Work> take();
    // Wakes the taker; work already queued is still handed out.
    void close();
    [[nodiscard]] std::size_t pending() const;

    // What `take` decides at `now`, without waiting: the work to run, or
    // when to look again (none: at the next push), or that it is finished.
    struct Decision {
        std::optional<Work> work;
        std::optional<TimePoint> lookAgainAt;
        bool finished = false;
    };
    Decision poll(TimePoint now);

private:
    struct Entry {
        Work work;
        Coalescing coalescing;
        // A run of keys: grows while it waits, read by `work` once taken.
        std::shared_ptr<KeyPresses> presses;
    };
    Decision decide(TimePoint now);

    ReadyAt readyAt_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Entry> entries_;
    bool closed_ = false;
};

}  // namespace kelvane
