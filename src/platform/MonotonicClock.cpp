/*
 * Supplies the real clock behind the MonotonicClock interface, as one shared instance created on
 * first use.
 */
#include "platform/MonotonicClock.h"

#include <thread>

namespace kelvane::platform {

namespace {

class SteadyClock final : public MonotonicClock {
public:
    TimePoint now() override { return std::chrono::steady_clock::now(); }
    void sleepFor(Duration duration) override {
        // A zero or negative wait returns at once.
        if (duration > Duration::zero()) {
            std::this_thread::sleep_for(duration);
        }
    }
};

}  // namespace

MonotonicClock& MonotonicClock::system() {
    static SteadyClock clock;
    return clock;
}

}  // namespace kelvane::platform
