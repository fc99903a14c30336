/*
 * Plays the monitor's end of a DDC/CI exchange. transact first gives refusals their chance, then
 * prepares a reply to a well-formed host frame and, when the host also reads, sends it, replaced
 * or damaged as the settings ask. The frame is acted on before the host's delay is judged, so a
 * set takes effect even when the read after it comes too early. With a clock, the end of each
 * message taken is kept, and the next gap is measured from it.
 */
#include "platform/fake/EmulatedMonitor.h"

#include <algorithm>

namespace kelvane::platform {

namespace {

constexpr std::uint8_t ddcAddress = 0x37;
constexpr std::uint8_t hostSource = 0x51;
constexpr std::uint8_t hostDestination = 0x6E;
constexpr std::uint8_t displaySource = 0x6E;
constexpr std::uint8_t replyChecksumSeed = 0x50;
constexpr std::uint8_t speakerVolume = 0x62;

// The seed brings in a byte that the checksum covers but the span does not hold: 0x6E for host
// frames, 0x50 for replies.
std::uint8_t xorAll(std::uint8_t seed, std::span<const std::uint8_t> bytes) {
    for (const auto byte : bytes) {
        seed = static_cast<std::uint8_t>(seed ^ byte);
    }
    return seed;
}

// A frame is source, 0x80 | n, n data bytes, checksum.
bool isValidHostFrame(std::span<const std::uint8_t> message) {
    if (message.size() < 3 || message[0] != hostSource || (message[1] & 0x80) == 0) {
        return false;
    }
    const std::size_t dataLength = message[1] & 0x7F;
    if (message.size() != dataLength + 3) {
        return false;
    }
    // For 51 82 01 62 the running value goes 6E, 3F, BD, BC, DE, so the fifth byte must be DE.
    return xorAll(hostDestination, message.first(message.size() - 1)) == message.back();
}

std::vector<std::uint8_t> displayFrame(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> frame;
    frame.reserve(data.size() + 3);
    frame.push_back(displaySource);
    frame.push_back(static_cast<std::uint8_t>(0x80 | data.size()));
    for (const auto byte : data) {
        frame.push_back(byte);
    }
    frame.push_back(xorAll(replyChecksumSeed, frame));
    return frame;
}

// With no data the frame is 6E 80 BE.
std::vector<std::uint8_t> nullMessage() { return displayFrame({}); }

std::uint8_t high(std::uint16_t value) { return static_cast<std::uint8_t>(value >> 8); }
std::uint8_t low(std::uint16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

// The gap is tested first, so a message that comes too soon does not use up one of refuseNext. A
// refusal leaves lastMessageEnd alone.
bool EmulatedMonitor::refuses() {
    if (clock != nullptr && minimumGap && lastMessageEnd && clock->now() - *lastMessageEnd < *minimumGap) {
        ++refusedTooSoon;
        return true;
    }
    if (refuseNext > 0) {
        --refuseNext;
        ++refusedOnRequest;
        return true;
    }
    return false;
}

I2CStatus EmulatedMonitor::transact(std::uint8_t address, std::span<const std::uint8_t> message,
                                    std::chrono::nanoseconds hostDelay, std::span<std::uint8_t> reply) {
    if (address != ddcAddress || behaviour == Behaviour::silent || refuses()) {
        return I2CStatus::writeFailed;
    }
    // Stays the reply unless a get request replaces it: a set or a malformed frame is still
    // acknowledged, and reads back as the null message.
    pendingReply = nullMessage();
    if (isValidHostFrame(message)) {
        received.emplace_back(message.begin(), message.end());
        const std::uint8_t opcode = message[2];
        const std::uint8_t code = message.size() > 3 ? message[3] : std::uint8_t{0};
        if (opcode == 0x01 && message.size() == 5) {
            const bool supported = code == speakerVolume && behaviour != Behaviour::refusesFeature;
            const std::uint16_t max = supported ? maximum : 0;
            const std::uint16_t current = supported ? volume : 0;
            const std::uint8_t data[] = {0x02,          static_cast<std::uint8_t>(supported ? 0x00 : 0x01),
                                         code,          0x00,
                                         high(max),     low(max),
                                         high(current), low(current)};
            pendingReply = displayFrame(data);
        } else if (opcode == 0x03 && message.size() == 7 && code == speakerVolume &&
                   behaviour != Behaviour::refusesFeature) {
            // High byte first: 0x00 0x32 sets 50.
            volume = static_cast<std::uint16_t>(message[4] << 8 | message[5]);
            writtenValues.push_back(volume);
        }
    }
    if (reply.empty()) {
        if (clock != nullptr) {
            lastMessageEnd = clock->now();
        }
        return I2CStatus::ok;
    }

    if (clock != nullptr) {
        clock->sleepFor(hostDelay);
        lastMessageEnd = clock->now();
    }
    std::vector<std::uint8_t> bytes;
    if (behaviour == Behaviour::answersGarbage) {
        for (std::size_t i = 0; i < reply.size(); ++i) {
            bytes.push_back(static_cast<std::uint8_t>(i * 37 + 11));
        }
    } else if (hostDelay < replyDelay) {
        bytes = nullMessage();
    } else {
        bytes.assign(leadingBytes, leadingByte);
        bytes.insert(bytes.end(), pendingReply.begin(), pendingReply.end());
    }
    // A bit beyond the bytes sent damages nothing and leaves the count as it was. Bit 9 is mask
    // 0x40 of byte 1.
    if (corruptReplies > 0 && corruptBit / 8 < bytes.size()) {
        --corruptReplies;
        bytes[corruptBit / 8] = static_cast<std::uint8_t>(bytes[corruptBit / 8] ^ (0x80u >> (corruptBit % 8)));
    }
    // An idle bus reads as 0xFF after the last byte sent.
    std::fill(reply.begin(), reply.end(), std::uint8_t{0xFF});
    // Leading bytes push the end out of a short read: one of them before an 11-byte get reply
    // costs an 11-byte read its checksum.
    std::copy_n(bytes.begin(), std::min(bytes.size(), reply.size()), reply.begin());
    return I2CStatus::ok;
}

}  // namespace kelvane::platform
