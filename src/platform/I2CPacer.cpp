/*
 * Spaces out messages per bus by remembering when each one was last finished with. Callers wait
 * before a message and report after it; without the report the next wait has nothing to measure
 * from.
 */
#include "platform/I2CPacer.h"

namespace kelvane::platform {

I2CPacer::I2CPacer(MonotonicClock& source, MonotonicClock::Duration gap) : clock(source), spacing(gap) {}

void I2CPacer::waitTurn(const std::string& bus) {
    const auto last = lastUse.find(bus);
    if (last == lastUse.end()) {
        return;
    }
    // With a 50 ms gap and a last use 30 ms ago, this sleeps 20 ms.
    const auto readyAt = last->second + spacing;
    const auto now = clock.now();
    if (now < readyAt) {
        clock.sleepFor(readyAt - now);
    }
}

MonotonicClock::TimePoint I2CPacer::readyAt() const {
    // Stays at the clock's epoch when no bus has been used.
    MonotonicClock::TimePoint latest{};
    for (const auto& [bus, at] : lastUse) {
        if (at + spacing > latest) latest = at + spacing;
    }
    return latest;
}

void I2CPacer::finished(const std::string& bus) { lastUse[bus] = clock.now(); }

}  // namespace kelvane::platform
