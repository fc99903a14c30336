#pragma once

#include "platform/MainThreadTaskQueue.h"

#include <chrono>
#include <functional>
#include <memory>

namespace kelvane {

// A GUI thread task that tries something at most `attempts` times: the first
// try after `firstDelay` (zero: once everything queued before it has run), each
// further try `interval` after the one before, until a try answers true. It
// holds its owner weakly and stops once the owner is gone. The GUI thread is
// never blocked between tries.
struct BoundedAttempts {
    int attempts = 1;
    std::chrono::milliseconds firstDelay{0};
    std::chrono::milliseconds interval{0};
};

void scheduleBoundedAttempts(platform::MainThreadTaskQueue& queue, std::weak_ptr<const void> owner,
                             BoundedAttempts plan, std::function<bool()> attempt);

}  // namespace kelvane
