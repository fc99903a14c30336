/*
 * Serves I2C buses from a scripted list: addBus appends an entry, buses copies out what can be
 * opened or refused, and open looks up the entry equal to the bus asked for and hands out a
 * Connection. A Connection logs its transactions into the layer that made it and passes them on to
 * its monitor. It holds that layer by reference and counts itself out on destruction, so the layer
 * must outlive its connections.
 */
#include "platform/fake/FakeI2CBusLayer.h"

#include <utility>

namespace kelvane::platform {

class FakeI2CBusLayer::Connection : public I2CConnection {
public:
    Connection(FakeI2CBusLayer& layer, std::string name, std::shared_ptr<EmulatedMonitor> attached)
        : owner(layer), busName(std::move(name)), monitor(std::move(attached)) {
        ++owner.openConnections;
    }
    ~Connection() override { --owner.openConnections; }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    I2CStatus transact(std::uint8_t address, std::span<const std::uint8_t> message,
                       std::chrono::nanoseconds replyDelay, std::span<std::uint8_t> reply) override {
        // Logged before the monitor check, so an attempt on a bus without a monitor is recorded
        // too.
        owner.transactions.push_back(
            {busName, address, std::vector<std::uint8_t>(message.begin(), message.end()), replyDelay, reply.size()});
        if (monitor == nullptr) {
            return I2CStatus::writeFailed;
        }
        return monitor->transact(address, message, replyDelay, reply);
    }

private:
    FakeI2CBusLayer& owner;
    std::string busName;
    std::shared_ptr<EmulatedMonitor> monitor;
};

std::shared_ptr<EmulatedMonitor> FakeI2CBusLayer::addBus(const std::string& name,
                                                         std::shared_ptr<EmulatedMonitor> monitor, bool opens,
                                                         I2CStatus openFailure) {
    // The node path is built from the name: "i2c-4" gives "/dev/i2c-4".
    entries.push_back({{name, "/dev/" + name}, monitor, opens, openFailure});
    return monitor;
}

std::vector<I2CBus> FakeI2CBusLayer::buses() {
    ++enumerations;
    std::vector<I2CBus> result;
    for (const auto& entry : entries) {
        result.push_back(entry.bus);
    }
    return result;
}

std::unique_ptr<I2CConnection> FakeI2CBusLayer::open(const I2CBus& bus, I2CStatus* failure) {
    // The first equal entry decides, so a second bus added under the same name is listed but not
    // reached here.
    for (const auto& entry : entries) {
        if (entry.bus == bus) {
            if (!entry.opens) {
                if (failure != nullptr) {
                    *failure = entry.openFailure;
                }
                return nullptr;
            }
            return std::make_unique<Connection>(*this, entry.bus.name, entry.monitor);
        }
    }
    if (failure != nullptr) {
        *failure = I2CStatus::missingNode;
    }
    return nullptr;
}

}  // namespace kelvane::platform
