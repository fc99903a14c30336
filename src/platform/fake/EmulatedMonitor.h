#pragma once

#include "platform/I2CBusLayer.h"
#include "platform/MonotonicClock.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelvane::platform {

// A monitor on the DDC/CI address 0x37 that speaks VCP 0x62 get and set with
// real reply bytes, and misbehaves on request the way real monitors do.
class EmulatedMonitor {
public:
    enum class Behaviour {
        answers,         // well-formed replies
        refusesFeature,  // get replies carry result 0x01 (unsupported VCP code)
        answersGarbage,  // reads return bytes that are no DDC/CI reply
        silent,          // nobody acknowledges the address: every write fails
    };

    Behaviour behaviour = Behaviour::answers;
    std::uint16_t volume = 50;
    std::uint16_t maximum = 100;   // as reported; 0 is reported as 0
    std::size_t leadingBytes = 0;  // bytes sent before the reply proper
    std::uint8_t leadingByte = 0x6F;
    // Time the monitor needs before its reply is ready; a host that waits less
    // reads the null message.
    std::chrono::nanoseconds replyDelay{0};

    // Without a clock the monitor lives outside time: nothing waits and no gap
    // is checked. With one, a transaction with a reply lasts the host's reply
    // delay on it, as the transport's wait does.
    MonotonicClock* clock = nullptr;
    // Refuses (does not acknowledge) a message that comes sooner than this
    // after the end of the last one it took. Needs a clock.
    std::optional<std::chrono::nanoseconds> minimumGap;
    // Refuses the next this many messages, as monitors do while they wake.
    std::size_t refuseNext = 0;
    // Flips bit `corruptBit` (0 is the top bit of the first byte sent) in each
    // of the next `corruptReplies` replies.
    std::size_t corruptReplies = 0;
    std::size_t corruptBit = 0;

    // Every host message received with a valid frame and checksum, in order.
    std::vector<std::vector<std::uint8_t>> received;
    // Set requests applied, in order.
    std::vector<std::uint16_t> writtenValues;
    // Messages refused for coming too soon, and refused on request.
    std::size_t refusedTooSoon = 0;
    std::size_t refusedOnRequest = 0;

    I2CStatus transact(std::uint8_t address, std::span<const std::uint8_t> message,
                       std::chrono::nanoseconds hostDelay, std::span<std::uint8_t> reply);

private:
    std::vector<std::uint8_t> pendingReply;
    std::optional<MonotonicClock::TimePoint> lastMessageEnd;

    bool refuses();
};

}  // namespace kelvane::platform
