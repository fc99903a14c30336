#pragma once

#include "platform/TimerScheduler.h"

namespace kelvane::platform {

// Repeating QTimers on the calling (GUI) thread's event loop.
class QtTimerScheduler : public TimerScheduler {
public:
    [[nodiscard]] std::unique_ptr<RepeatingTimer> scheduleRepeating(std::chrono::milliseconds interval,
                                                                    std::function<void()> block) override;
};

}  // namespace kelvane::platform
