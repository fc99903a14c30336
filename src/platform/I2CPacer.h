#pragma once

#include "platform/MonotonicClock.h"

#include <chrono>
#include <map>
#include <string>

namespace kelvane::platform {

// Monitors want a rest between DDC/CI messages: after a reply has been read
// and after a message without reply, the next message on that bus waits until
// `gap` has passed, and only for what is left of it. Buses are paced apart.
// One caller at a time.
class I2CPacer {
public:
    static constexpr std::chrono::milliseconds defaultGap{50};

    explicit I2CPacer(MonotonicClock& clock, MonotonicClock::Duration gap = defaultGap);

    // Sleeps the remainder of the gap since `bus` was last used.
    void waitTurn(const std::string& bus);
    // The bus has just been used.
    void finished(const std::string& bus);

    MonotonicClock::Duration gap() const { return spacing; }
    // When the last bus used has had its rest: a message then waits for nothing.
    MonotonicClock::TimePoint readyAt() const;

private:
    MonotonicClock& clock;
    MonotonicClock::Duration spacing;
    std::map<std::string, MonotonicClock::TimePoint> lastUse;
};

}  // namespace kelvane::platform
