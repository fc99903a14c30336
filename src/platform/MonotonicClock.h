#pragma once

#include <chrono>

namespace kelvane::platform {

// Time as timing rules see it: read it, or wait some of it. Tests inject a
// clock whose waits only move its hands, so spacing is measured without
// waiting.
class MonotonicClock {
public:
    using Duration = std::chrono::nanoseconds;
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~MonotonicClock() = default;

    virtual TimePoint now() = 0;
    virtual void sleepFor(Duration duration) = 0;

    // The steady clock and real sleeps; lives as long as the program.
    static MonotonicClock& system();
};

}  // namespace kelvane::platform
