/*
 * Pins the DDC/CI bytes that the KVDDC message functions build and accept, without touching a bus.
 * Requests are compared byte for byte. Replies mostly come from the reply helper, which builds a
 * checksummed message in a buffer of read size, and the tests then shift, damage or shorten it.
 * Requests and replies start their XOR from different addresses, 0x6E and 0x50, so the two
 * checksum functions cannot stand in for each other. KVDDCCheckGetReply tells why a reply is no
 * value, while KVDDCParseGetReply answers only true or false.
 */
#include "native/KVDDCMessage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The last byte is the XOR of 0x6E and the four bytes before it: 0x6E ^ 0x51 = 0x3F, then 0xBD,
// 0xBC and 0xDE. Comparing std::arrays also holds KVDDCGetRequestLength to 5, since arrays of
// different sizes do not compile here.
TEST(KVDDCMessage, GetRequestIsExactlyTheFiveBytes) {
    std::array<std::uint8_t, KVDDCGetRequestLength> message{};
    KVDDCMakeGetRequest(message.data());
    EXPECT_EQ(message, (std::array<std::uint8_t, 5>{0x51, 0x82, 0x01, 0x62, 0xDE}));
}

// The fixed bytes and 0x6E XOR to 0xDA, so the checksum is 0xDA ^ high ^ low: for 30 that is 0xDA
// ^ 0x1E = 0xC4. With 0xFFFF the two value bytes cancel out and 0xDA remains.
TEST(KVDDCMessage, SetRequestCarriesTheValueBigEndianAndItsChecksum) {
    struct Case {
        std::uint32_t value;
        std::array<std::uint8_t, 7> bytes;
    };
    const Case cases[] = {
        {30, {0x51, 0x84, 0x03, 0x62, 0x00, 0x1E, 0xC4}},
        {0, {0x51, 0x84, 0x03, 0x62, 0x00, 0x00, 0xDA}},
        {0x1234, {0x51, 0x84, 0x03, 0x62, 0x12, 0x34, 0xDA ^ 0x12 ^ 0x34}},
        {0xFFFF, {0x51, 0x84, 0x03, 0x62, 0xFF, 0xFF, 0xDA}},
        // Only the low 16 bits reach the wire.
        {0x12345, {0x51, 0x84, 0x03, 0x62, 0x23, 0x45, 0xDA ^ 0x23 ^ 0x45}},
    };
    for (const auto& c : cases) {
        std::array<std::uint8_t, KVDDCSetRequestLength> message{};
        KVDDCMakeSetRequest(c.value, message.data());
        EXPECT_EQ(message, c.bytes) << "value " << c.value;
    }
}

TEST(KVDDCMessage, ChecksumCountsTheDestinationAddress) {
    // A length of 0 leaves the bare start value 0x6E, an address that is not itself among the
    // message bytes.
    const std::uint8_t bytes[] = {0x51, 0x82, 0x01, 0x62};
    EXPECT_EQ(KVDDCChecksum(bytes, 0), 0x6E);
    EXPECT_EQ(KVDDCChecksum(bytes, 4), 0x6E ^ 0x51 ^ 0x82 ^ 0x01 ^ 0x62);
}

// A well-formed reply: 6E 88 02 result 62 type maxH maxL curH curL checksum,
// the checksum 0x50 XOR the ten bytes before it.
Bytes reply(std::uint16_t maximum, std::uint16_t current, std::uint8_t result = 0x00, std::size_t leading = 0) {
    // Leading bytes push the message to a later position and stay out of the checksum, which
    // covers the body alone.
    Bytes bytes(leading, 0x6F);
    Bytes body = {0x6E,
                  0x88,
                  0x02,
                  result,
                  0x62,
                  0x00,
                  static_cast<std::uint8_t>(maximum >> 8),
                  static_cast<std::uint8_t>(maximum & 0xFF),
                  static_cast<std::uint8_t>(current >> 8),
                  static_cast<std::uint8_t>(current & 0xFF)};
    std::uint8_t checksum = 0x50;
    for (const auto byte : body) checksum = static_cast<std::uint8_t>(checksum ^ byte);
    body.push_back(checksum);
    bytes.insert(bytes.end(), body.begin(), body.end());
    // Resizing can also cut: after seven leading bytes the 11-byte message would end at 18, so a
    // 16-byte buffer loses its last two bytes.
    bytes.resize(KVDDCReplyCapacity, 0x00);  // the read buffer starts zeroed
    return bytes;
}

TEST(KVDDCMessage, ParsesReplies) {
    struct Expected {
        std::size_t position;
        std::uint32_t current;
        std::uint32_t maximum;
    };
    struct Case {
        std::string name;
        Bytes bytes;
        std::optional<Expected> expected;
        KVDDCReplyCheck check;
    };
    Bytes garbage(KVDDCReplyCapacity, 0xFF);
    Bytes wrongEcho = reply(100, 35);
    // Byte 4 echoes the VCP code. Changing it breaks the pattern 02 .. 62 by which a reply is
    // found, so the verdict is unreadable, not corrupt.
    wrongEcho[4] = 0x10;
    // The pattern at offset 8 leaves the checksum beyond the 16 bytes read:
    // it cannot be checked, so it is no value.
    Bytes checksumBeyond(KVDDCReplyCapacity, 0x00);
    checksumBeyond[8] = 0x02;
    checksumBeyond[10] = 0x62;
    checksumBeyond[12] = 0x00;
    checksumBeyond[13] = 0x64;
    checksumBeyond[15] = 0x07;
    // The checksum 0xBE is correct for this empty message; it is the missing pattern that makes it
    // unreadable.
    const Bytes nullMessage = {0x6E, 0x80, 0xBE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Offsets in the names are those of the 0x02 byte, two past the start of the message. Offset 7
    // is the last that fits: start 5 plus 11 bytes fills the 16 exactly. At 8 the values fit but
    // not the checksum, which counts as corrupt; at 9 the current value is cut as well, and
    // nothing is readable.
    const Case cases[] = {
        {"well formed", reply(100, 35), Expected{0, 35, 100}, KVDDCReplyValid},
        {"16-bit values", reply(0x0102, 0x0304), Expected{0, 0x0304, 0x0102}, KVDDCReplyValid},
        {"maximum 0 reads as 100", reply(0, 35), Expected{0, 35, 100}, KVDDCReplyValid},
        {"one leading byte", reply(80, 20, 0x00, 1), Expected{1, 20, 80}, KVDDCReplyValid},
        {"pattern at offset 7", reply(100, 35, 0x00, 5), Expected{5, 35, 100}, KVDDCReplyValid},
        {"pattern at offset 8", checksumBeyond, std::nullopt, KVDDCReplyCorrupt},
        {"pattern at offset 9", reply(100, 35, 0x00, 7), std::nullopt, KVDDCReplyUnreadable},
        {"result 0x01", reply(100, 35, 0x01), std::nullopt, KVDDCReplyRefused},
        {"other VCP code echoed", wrongEcho, std::nullopt, KVDDCReplyUnreadable},
        {"not ready yet", nullMessage, std::nullopt, KVDDCReplyUnreadable},
        {"garbage", garbage, std::nullopt, KVDDCReplyUnreadable},
        {"all zero", Bytes(KVDDCReplyCapacity, 0x00), std::nullopt, KVDDCReplyUnreadable},
    };
    for (const auto& c : cases) {
        // No case expects 99, or the volume 1 of 2, so an output that was not written, or was
        // written on failure, shows up.
        std::size_t position = 99;
        KVDDCSpeakerVolume volume{1, 2};
        const bool parsed = KVDDCParseGetReply(c.bytes.data(), c.bytes.size(), &volume);
        ASSERT_EQ(parsed, c.expected.has_value()) << c.name;
        EXPECT_EQ(KVDDCCheckGetReply(c.bytes.data(), c.bytes.size(), nullptr), c.check) << c.name;
        if (c.expected) {
            ASSERT_TRUE(KVDDCFindReplyMatch(c.bytes.data(), c.bytes.size(), &position)) << c.name;
            EXPECT_EQ(position, c.expected->position) << c.name;
            EXPECT_EQ(volume.current, c.expected->current) << c.name;
            EXPECT_EQ(volume.maximum, c.expected->maximum) << c.name;
        } else {
            EXPECT_EQ(volume.current, 1u) << c.name << ": left untouched";
            EXPECT_EQ(volume.maximum, 2u) << c.name << ": left untouched";
        }
    }
}

// One flipped bit anywhere in the reply is never read as a value: in the
// maximum it once read 356 instead of 100 and sent full volume.
TEST(KVDDCMessage, OneFlippedBitInAnyReplyByteIsNoValue) {
    for (const std::size_t leading : {std::size_t{0}, std::size_t{1}}) {
        const Bytes good = reply(100, 35, 0x00, leading);
        // Walks the eleven message bytes only; a leading byte lies outside the checksum, so
        // flipping it would prove nothing.
        for (std::size_t byte = leading; byte < leading + 11; ++byte) {
            for (const std::uint8_t bit : {std::uint8_t{0x01}, std::uint8_t{0x80}}) {
                Bytes flipped = good;
                flipped[byte] = static_cast<std::uint8_t>(flipped[byte] ^ bit);
                KVDDCSpeakerVolume volume{1, 2};
                const auto check = KVDDCCheckGetReply(flipped.data(), flipped.size(), &volume);
                EXPECT_NE(check, KVDDCReplyValid) << "byte " << byte << " bit " << int{bit};
                // A flip in the result byte must not pass for a refusal by the monitor, so the
                // checksum has to be judged before the result code.
                EXPECT_NE(check, KVDDCReplyRefused) << "byte " << byte << " bit " << int{bit};
                EXPECT_EQ(volume.current, 1u) << "byte " << byte;
                EXPECT_EQ(volume.maximum, 2u) << "byte " << byte;
            }
        }
    }
}

// 0x50 ^ 0x6E = 0x3E, and 0x3E ^ 0x80 = 0xBE. With no bytes the start value 0x50 comes back.
TEST(KVDDCMessage, ReplyChecksumStartsFromTheHostAddress) {
    const std::uint8_t nullMessage[] = {0x6E, 0x80};
    EXPECT_EQ(KVDDCReplyChecksum(nullMessage, 2), 0xBE);
    EXPECT_EQ(KVDDCReplyChecksum(nullMessage, 0), 0x50);
}

TEST(KVDDCMessage, NeverReadsPastAShortReply) {
    // The pattern is there, but the values or the checksum would lie beyond the end.
    const Bytes full = reply(100, 35);
    // The message takes 11 bytes: a length of 9 loses the low byte of the current value, 10 loses
    // the checksum, 11 is just enough. The buffer behind the pointer is longer, so the verdict has
    // to come from the length passed in.
    KVDDCSpeakerVolume volume{0, 0};
    EXPECT_FALSE(KVDDCParseGetReply(full.data(), 9, &volume));
    EXPECT_FALSE(KVDDCParseGetReply(full.data(), 10, &volume));
    EXPECT_TRUE(KVDDCParseGetReply(full.data(), 11, &volume));
    EXPECT_FALSE(KVDDCParseGetReply(nullptr, 16, &volume));
    EXPECT_FALSE(KVDDCParseGetReply(full.data(), full.size(), nullptr));
    EXPECT_EQ(KVDDCCheckGetReply(nullptr, 16, nullptr), KVDDCReplyUnreadable);
}

}  // namespace
