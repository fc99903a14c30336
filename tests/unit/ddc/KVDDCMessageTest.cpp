#include "native/KVDDCMessage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(KVDDCMessage, GetRequestIsExactlyTheFiveBytes) {
    std::array<std::uint8_t, KVDDCGetRequestLength> message{};
    KVDDCMakeGetRequest(message.data());
    EXPECT_EQ(message, (std::array<std::uint8_t, 5>{0x51, 0x82, 0x01, 0x62, 0xDE}));
}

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
    const std::uint8_t bytes[] = {0x51, 0x82, 0x01, 0x62};
    EXPECT_EQ(KVDDCChecksum(bytes, 0), 0x6E);
    EXPECT_EQ(KVDDCChecksum(bytes, 4), 0x6E ^ 0x51 ^ 0x82 ^ 0x01 ^ 0x62);
}

// A well-formed reply: 6E 88 02 result 62 type maxH maxL curH curL checksum.
Bytes reply(std::uint16_t maximum, std::uint16_t current, std::uint8_t result = 0x00, std::size_t leading = 0) {
    Bytes bytes(leading, 0x6F);
    const Bytes body = {0x6E, 0x88, 0x02, result, 0x62, 0x00,
                        static_cast<std::uint8_t>(maximum >> 8), static_cast<std::uint8_t>(maximum & 0xFF),
                        static_cast<std::uint8_t>(current >> 8), static_cast<std::uint8_t>(current & 0xFF), 0x00};
    bytes.insert(bytes.end(), body.begin(), body.end());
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
    };
    Bytes garbage(KVDDCReplyCapacity, 0xFF);
    Bytes wrongEcho = reply(100, 35);
    wrongEcho[4] = 0x10;
    Bytes lastPossible(KVDDCReplyCapacity, 0x00);  // pattern at offset 8, body ends at 15
    lastPossible[8] = 0x02;
    lastPossible[10] = 0x62;
    lastPossible[12] = 0x00;
    lastPossible[13] = 0x64;
    lastPossible[15] = 0x07;
    const Case cases[] = {
        {"well formed", reply(100, 35), Expected{0, 35, 100}},
        {"16-bit values", reply(0x0102, 0x0304), Expected{0, 0x0304, 0x0102}},
        {"maximum 0 reads as 100", reply(0, 35), Expected{0, 35, 100}},
        {"one leading byte", reply(80, 20, 0x00, 1), Expected{1, 20, 80}},
        {"pattern at offset 8", lastPossible, Expected{6, 7, 100}},
        {"pattern at offset 9", reply(100, 35, 0x00, 7), std::nullopt},
        {"result 0x01", reply(100, 35, 0x01), std::nullopt},
        {"other VCP code echoed", wrongEcho, std::nullopt},
        {"garbage", garbage, std::nullopt},
        {"all zero", Bytes(KVDDCReplyCapacity, 0x00), std::nullopt},
    };
    for (const auto& c : cases) {
        std::size_t position = 99;
        KVDDCSpeakerVolume volume{1, 2};
        const bool matched = KVDDCFindReplyMatch(c.bytes.data(), c.bytes.size(), &position);
        const bool parsed = KVDDCParseGetReply(c.bytes.data(), c.bytes.size(), &volume);
        ASSERT_EQ(matched, c.expected.has_value()) << c.name;
        ASSERT_EQ(parsed, c.expected.has_value()) << c.name;
        if (c.expected) {
            EXPECT_EQ(position, c.expected->position) << c.name;
            EXPECT_EQ(volume.current, c.expected->current) << c.name;
            EXPECT_EQ(volume.maximum, c.expected->maximum) << c.name;
        } else {
            EXPECT_EQ(volume.current, 1u) << c.name << ": left untouched";
            EXPECT_EQ(volume.maximum, 2u) << c.name << ": left untouched";
        }
    }
}

TEST(KVDDCMessage, NeverReadsPastAShortReply) {
    // The pattern is there, but the current value would lie beyond the end.
    const Bytes full = reply(100, 35);
    KVDDCSpeakerVolume volume{0, 0};
    EXPECT_FALSE(KVDDCParseGetReply(full.data(), 9, &volume));
    EXPECT_TRUE(KVDDCParseGetReply(full.data(), 10, &volume));
    EXPECT_FALSE(KVDDCParseGetReply(nullptr, 16, &volume));
    EXPECT_FALSE(KVDDCParseGetReply(full.data(), full.size(), nullptr));
}

} // namespace
