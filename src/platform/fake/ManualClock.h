#pragma once

#include "platform/MonotonicClock.h"

#include <vector>

namespace kelvane::platform {

// A clock that moves only when told or when someone sleeps on it; every sleep
// is recorded.
class ManualClock final : public MonotonicClock {
public:
    TimePoint now() override { return current; }
    void sleepFor(Duration duration) override {
        sleeps.push_back(duration);
        if (duration > Duration::zero()) {
            current += duration;
        }
    }
    void advance(Duration duration) { current += duration; }

    TimePoint current{std::chrono::hours(1)};
    std::vector<Duration> sleeps;
};

}  // namespace kelvane::platform
