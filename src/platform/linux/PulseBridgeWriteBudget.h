#pragma once

#include <cstddef>

namespace kelvane::platform {

// How much of a fragment the bridge may write to its playback stream. The
// server asks for what it has played (the stream's writable size); when its
// requests come late (its main thread held up while the device played on), a
// fragment may go beyond them into the headroom (up to the length first asked
// for) instead of being dropped. The headroom is a budget, not an allowance
// per write: written past the requests, the stream reads as having no room
// until the server has played the excess, and writing a headroom each time
// then would queue without bound.
class PulseBridgeWriteBudget {
public:
    PulseBridgeWriteBudget() = default;
    explicit PulseBridgeWriteBudget(std::size_t headroomBytes) : headroom_(headroomBytes) {}

    // `room`: the stream's writable size now. Answers the bytes that may be written.
    std::size_t writable(std::size_t room);
    // After writing `bytes` where writable(room) was asked.
    void wrote(std::size_t bytes, std::size_t room);
    // Written beyond the requests and not yet known to be played.
    std::size_t beyond() const { return beyond_; }
    // The stream was flushed: nothing of ours is queued.
    void reset() { beyond_ = 0; }

private:
    std::size_t headroom_ = 0;
    std::size_t beyond_ = 0;
};

}  // namespace kelvane::platform
