/*
 * Builds the get and set requests byte by byte and digs a reply out of a buffer that may hold
 * stray bytes before it. KVDDCCheckGetReply leads the parsing: it searches for the pattern, then
 * tests the checksum and only then decodes the values. The search also proves that the body lies
 * within the length, which the later reads rely on.
 */
#include "native/KVDDCMessage.h"

namespace {

constexpr std::uint8_t replyOpcode = 0x02;
constexpr std::uint8_t replyNoError = 0x00;
constexpr std::size_t lastMatchPosition = 6;
constexpr std::size_t replyBodyEnd = 9;  // current low byte, from p
constexpr std::size_t replyChecksumOffset = 10;
constexpr std::uint32_t replyMaximumWhenZero = 100;

// High byte first: 01 2C gives 300.
std::uint32_t bigEndian16(const std::uint8_t* bytes) { return static_cast<std::uint32_t>(bytes[0]) << 8 | bytes[1]; }

}  // namespace

// For the get request the running value goes 6E, 3F, BD, BC, DE; the last is the byte sent.
std::uint8_t KVDDCChecksum(const std::uint8_t* bytes, std::size_t length) {
    std::uint8_t checksum = KVDDCWriteAddress;
    for (std::size_t i = 0; i < length; ++i) {
        checksum = static_cast<std::uint8_t>(checksum ^ bytes[i]);
    }
    return checksum;
}

std::uint8_t KVDDCReplyChecksum(const std::uint8_t* bytes, std::size_t length) {
    std::uint8_t checksum = KVDDCReplyChecksumSeed;
    for (std::size_t i = 0; i < length; ++i) {
        checksum = static_cast<std::uint8_t>(checksum ^ bytes[i]);
    }
    return checksum;
}

void KVDDCMakeGetRequest(std::uint8_t message[KVDDCGetRequestLength]) {
    message[0] = KVDDCHostSource;
    // The high bit plus the number of bytes between this one and the checksum: 2 here, 4 in a set
    // request.
    message[1] = 0x82;
    message[2] = 0x01;
    message[3] = KVDDCSpeakerVolumeCode;
    // Must come last, as it covers the four bytes already written.
    message[4] = KVDDCChecksum(message, 4);
}

void KVDDCMakeSetRequest(std::uint32_t value, std::uint8_t message[KVDDCSetRequestLength]) {
    message[0] = KVDDCHostSource;
    message[1] = 0x84;
    message[2] = 0x03;
    message[3] = KVDDCSpeakerVolumeCode;
    // The value travels as 16 bits, so 300 is sent as 01 2C and anything above 65535 loses its
    // upper bits.
    message[4] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    message[5] = static_cast<std::uint8_t>(value & 0xFF);
    message[6] = KVDDCChecksum(message, 6);
}

bool KVDDCFindReplyMatch(const std::uint8_t* reply, std::size_t length, std::size_t* position) {
    if (reply == nullptr) {
        return false;
    }
    // A length of 10 allows p = 0 alone, a length of 16 all of 0 to 6; shorter input never enters
    // the loop.
    for (std::size_t p = 0; p <= lastMatchPosition && p + replyBodyEnd < length; ++p) {
        if (reply[p + 2] == replyOpcode && reply[p + 3] == replyNoError && reply[p + 4] == KVDDCSpeakerVolumeCode) {
            if (position != nullptr) {
                *position = p;
            }
            return true;
        }
    }
    return false;
}

namespace {

bool checksumHolds(const std::uint8_t* reply, std::size_t length, std::size_t p) {
    // The checksum lies one byte past what the search guarantees. With 16 bytes and a match at p =
    // 6 it would be at index 16, so the test fails without reading it.
    return p + replyChecksumOffset < length &&
           KVDDCReplyChecksum(reply + p, replyChecksumOffset) == reply[p + replyChecksumOffset];
}

// A refusal carries a result other than 0 where the values would be.
bool isCheckedRefusal(const std::uint8_t* reply, std::size_t length) {
    for (std::size_t p = 0; p <= lastMatchPosition && p + replyBodyEnd < length; ++p) {
        if (reply[p + 2] == replyOpcode && reply[p + 3] != replyNoError && reply[p + 4] == KVDDCSpeakerVolumeCode) {
            // The first refusal pattern decides. With a bad checksum the reply ends up unreadable,
            // which lets the caller try again.
            return checksumHolds(reply, length, p);
        }
    }
    return false;
}

}  // namespace

KVDDCReplyCheck KVDDCCheckGetReply(const std::uint8_t* reply, std::size_t length, KVDDCSpeakerVolume* volume) {
    std::size_t p = 0;
    if (!KVDDCFindReplyMatch(reply, length, &p)) {
        return reply != nullptr && isCheckedRefusal(reply, length) ? KVDDCReplyRefused : KVDDCReplyUnreadable;
    }
    if (!checksumHolds(reply, length, p)) {
        return KVDDCReplyCorrupt;
    }
    if (volume != nullptr) {
        // From p, bytes 6 and 7 are the maximum and 8 and 9 the current value: 00 64 00 1E reads
        // as 30 of 100.
        const std::uint32_t maximum = bigEndian16(reply + p + 6);
        volume->maximum = maximum == 0 ? replyMaximumWhenZero : maximum;
        volume->current = bigEndian16(reply + p + 8);
    }
    return KVDDCReplyValid;
}

bool KVDDCParseGetReply(const std::uint8_t* reply, std::size_t length, KVDDCSpeakerVolume* volume) {
    return volume != nullptr && KVDDCCheckGetReply(reply, length, volume) == KVDDCReplyValid;
}
