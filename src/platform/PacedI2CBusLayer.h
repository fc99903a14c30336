#pragma once

#include "platform/I2CBusLayer.h"
#include "platform/I2CPacer.h"


namespace kelvane::platform {

// Another bus layer's buses, with every transaction paced per bus (I2CPacer).
// The pacing outlives connections: a bus closed after a read and opened again
// for the write still waits out the gap. The caller keeps `inner` alive.
class PacedI2CBusLayer : public I2CBusLayer {
public:
    explicit PacedI2CBusLayer(I2CBusLayer& inner, MonotonicClock& clock = MonotonicClock::system(),
                              MonotonicClock::Duration gap = I2CPacer::defaultGap);

    std::vector<I2CBus> buses() override;
    std::unique_ptr<I2CConnection> open(const I2CBus& bus, I2CStatus* failure) override;
    // When every bus has had its rest (I2CPacer::readyAt); same caller as the transactions.
    MonotonicClock::TimePoint readyAt() const { return pacer.readyAt(); }

private:
    class Connection;

    I2CBusLayer& inner;
    I2CPacer pacer;
};

}  // namespace kelvane::platform
