#pragma once

#include "platform/I2CBusLayer.h"
#include "platform/fake/EmulatedMonitor.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvane::platform {

// Buses in the order added, each with an emulated monitor or none. Records
// every transaction and how many connections are open.
class FakeI2CBusLayer : public I2CBusLayer {
public:
    struct Transaction {
        std::string bus;
        std::uint8_t address = 0;
        std::vector<std::uint8_t> message;
        std::chrono::nanoseconds replyDelay{0};
        std::size_t replyLength = 0;
    };

    // A bus without a monitor acknowledges nothing; one that does not open
    // fails with `openFailure` (by default a node the user may not access).
    std::shared_ptr<EmulatedMonitor> addBus(const std::string& name,
                                            std::shared_ptr<EmulatedMonitor> monitor = nullptr, bool opens = true,
                                            I2CStatus openFailure = I2CStatus::accessDenied);

    std::vector<I2CBus> buses() override;
    std::unique_ptr<I2CConnection> open(const I2CBus& bus, I2CStatus* failure) override;

    std::vector<Transaction> transactions;
    int openConnections = 0;
    int enumerations = 0;

private:
    struct Entry {
        I2CBus bus;
        std::shared_ptr<EmulatedMonitor> monitor;
        bool opens = true;
        I2CStatus openFailure = I2CStatus::accessDenied;
    };
    class Connection;

    std::vector<Entry> entries;
};

}  // namespace kelvane::platform
