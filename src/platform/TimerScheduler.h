#pragma once

#include "platform/RepeatingTimer.h"

#include <chrono>
#include <functional>
#include <memory>

namespace kelvane::platform {

// Repeating timers that fire on the main thread. Call from the main thread.
class TimerScheduler {
public:
    virtual ~TimerScheduler() = default;

    // First fires one `interval` from now, then every `interval` until invalidated.
    [[nodiscard]] virtual std::unique_ptr<RepeatingTimer> scheduleRepeating(std::chrono::milliseconds interval,
                                                                            std::function<void()> block) = 0;
};

}  // namespace kelvane::platform
