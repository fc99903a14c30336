/*
 * Wraps another bus layer so that each transaction first waits its bus's turn and then records the
 * use. Opened connections are wrapped too and share the layer's single pacer, which is how spacing
 * carries over from one connection to the next.
 */
#include "platform/PacedI2CBusLayer.h"

#include <utility>

namespace kelvane::platform {

class PacedI2CBusLayer::Connection : public I2CConnection {
public:
    Connection(std::unique_ptr<I2CConnection> open, I2CPacer& sharedPacer, std::string key)
        : inner(std::move(open)), pacer(sharedPacer), bus(std::move(key)) {}

    I2CStatus transact(std::uint8_t address, std::span<const std::uint8_t> message,
                       std::chrono::nanoseconds replyDelay, std::span<std::uint8_t> reply) override {
        pacer.waitTurn(bus);
        // The use is recorded after this returns, so the gap runs from the end of the transaction,
        // reply delay included.
        const auto status = inner->transact(address, message, replyDelay, reply);
        // A refused message counts too: the retry after it keeps the same spacing.
        pacer.finished(bus);
        return status;
    }

private:
    std::unique_ptr<I2CConnection> inner;
    // Refers to the layer's own member, so a connection must not outlive the layer that opened it.
    I2CPacer& pacer;
    std::string bus;
};

PacedI2CBusLayer::PacedI2CBusLayer(I2CBusLayer& layer, MonotonicClock& clock, MonotonicClock::Duration gap)
    : inner(layer), pacer(clock, gap) {}

std::vector<I2CBus> PacedI2CBusLayer::buses() { return inner.buses(); }

std::unique_ptr<I2CConnection> PacedI2CBusLayer::open(const I2CBus& bus, I2CStatus* failure) {
    auto connection = inner.open(bus, failure);
    if (connection == nullptr) {
        return nullptr;
    }
    // Pacing is keyed by device path, so two connections to the same path share one gap.
    return std::make_unique<Connection>(std::move(connection), pacer, bus.devicePath);
}

}  // namespace kelvane::platform
