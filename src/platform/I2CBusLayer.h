#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kelvane::platform {

// One I2C bus as the layer enumerates it. `name` is the adapter's name in the
// system ("i2c-5"); `devicePath` is how a transaction reaches it.
struct I2CBus {
    std::string name;
    std::string devicePath;

    bool operator==(const I2CBus&) const = default;
};

enum class I2CStatus {
    ok,
    openFailed,
    missingNode,   // no device node: the i2c-dev module is not loaded
    accessDenied,  // the node exists but this user may not open it
    writeFailed,   // nobody acknowledged the address, or the write broke off
    readFailed,
    busy,  // another program held the bus for longer than we wait
};

// An open bus. Knows addresses and bytes, nothing of what they mean.
class I2CConnection {
public:
    virtual ~I2CConnection() = default;

    // Writes `message` to the 7-bit `address`; when `reply` is not empty, waits
    // `replyDelay` and then reads exactly reply.size() bytes into it.
    virtual I2CStatus transact(std::uint8_t address, std::span<const std::uint8_t> message,
                               std::chrono::nanoseconds replyDelay, std::span<std::uint8_t> reply) = 0;
};

// The buses a program may talk to, in a fixed order, and a way to open one.
class I2CBusLayer {
public:
    virtual ~I2CBusLayer() = default;

    virtual std::vector<I2CBus> buses() = 0;

    // Null when the bus cannot be opened; `failure`, when given, then says why.
    virtual std::unique_ptr<I2CConnection> open(const I2CBus& bus, I2CStatus* failure) = 0;
};

}  // namespace kelvane::platform
