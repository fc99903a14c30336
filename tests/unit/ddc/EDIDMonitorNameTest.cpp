/*
 * Checks how a monitor's name is taken from its EDID bytes and how two such names are compared.
 * Fixture helpers build whole blocks with descriptors in a chosen order, and single bytes or the
 * length are then altered to make blocks that must be rejected. Rejection and a missing name look
 * alike to the caller: both give an empty string.
 */
#include "fixtures/EDIDBlock.h"
#include "platform/EDIDMonitorName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kelvane::platform::edidMonitorName;
using kelvane::platform::monitorNamesMatch;
using kelvane::testing::edidBlock;
using kelvane::testing::edidDetailedTiming1080p;
using kelvane::testing::edidTextDescriptor;
using Bytes = std::vector<std::uint8_t>;

// A tag is the fourth byte of a descriptor, after three zeros, as the range limits descriptor
// below shows.
constexpr std::uint8_t serialTag = 0xFF;
constexpr std::uint8_t rangeLimitsTag = 0xFD;
constexpr std::uint8_t nameTag = 0xFC;

// Takes the bytes by value, so the caller's block stays intact for other cases. The index must lie
// inside the block, as it is not checked.
Bytes withByte(Bytes bytes, std::size_t index, std::uint8_t value) {
    bytes[index] = value;
    return bytes;
}

TEST(EDIDMonitorName, ReadsTheNameDescriptorWhereverItSits) {
    const auto timing = edidDetailedTiming1080p();
    const auto serial = edidTextDescriptor(serialTag, "3CM12345");
    const auto limits = kelvane::testing::EDIDDescriptor{0, 0, 0, rangeLimitsTag, 0, 48, 75, 30, 85, 15};
    const Bytes dell = edidBlock("DEL", 0xA0F3, {timing, serial, edidTextDescriptor(nameTag, "DELL U2720Q"), limits});
    const Bytes lg = edidBlock("GSM", 0x5B09, {timing, limits, edidTextDescriptor(nameTag, "LG HDR 4K")});
    // Thirteen characters fill the field: no line feed follows.
    const Bytes full = edidBlock("SAM", 0x0F79, {timing, edidTextDescriptor(nameTag, "Odyssey G7 32"), serial});
    const Bytes nameless = edidBlock("ACR", 0x0001, {timing, serial, limits});
    // Works on a copy, since the intact block is still needed below. The name descriptor itself
    // need not be hit: one changed bit anywhere spoils the sum over the block.
    Bytes broken = dell;
    broken[60] ^= 0x01;  // one byte changed, checksum no longer holds

    struct Case {
        std::string name;
        Bytes bytes;
        std::string expected;
    };
    // A block is 128 bytes, so 127 are refused even though the name lies well inside them. Growing
    // the data to 256 bytes adds a second block, and the name must still come from the first.
    const Case cases[] = {
        {"third descriptor", dell, "DELL U2720Q"},
        {"second descriptor", lg, "LG HDR 4K"},
        {"thirteen characters", full, "Odyssey G7 32"},
        {"with an extension block after it",
         [&] {
             Bytes b = lg;
             b.resize(256, 0x00);
             return b;
         }(),
         "LG HDR 4K"},
        {"no name descriptor", nameless, ""},
        {"checksum fails", broken, ""},
        {"header missing", withByte(dell, 0, 0x01), ""},
        {"shorter than a block", Bytes(dell.begin(), dell.begin() + 127), ""},
        {"empty", {}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(edidMonitorName(c.bytes), c.expected) << c.name;
    }
}

TEST(EDIDMonitorName, DropsWhatIsNotPrintableAndTrailingPadding) {
    // The literal is split because C is a hexadecimal digit: written together, \x01C would be read
    // as one escape. The control byte is dropped from the middle and the two spaces from the end,
    // which leaves "ABC".
    auto descriptor = edidTextDescriptor(nameTag,
                                         "AB\x01"
                                         "C  ");
    EXPECT_EQ(edidMonitorName(edidBlock("DEL", 1, {edidDetailedTiming1080p(), descriptor})), "ABC");
}

TEST(EDIDMonitorName, NamesMatchWithoutCaseOrSurroundingSpace) {
    struct Case {
        const char* a;
        const char* b;
        bool match;
    };
    // An empty or blank name matches nothing, not even another blank one, so two displays without
    // names are not taken for the same.
    const Case cases[] = {
        {"DELL U2720Q", "DELL U2720Q", true},
        {"DELL U2720Q", "dell u2720q", true},
        // One driver pads the audio descriptor's name with a line feed and spaces.
        {"27QHD240", "27QHD240\n    ", true},
        {"DELL U2720Q", "DELL U2721Q", false},
        {"DELL U2720Q", "DELL U2720", false},
        {"", "", false},
        {"  ", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(monitorNamesMatch(c.a, c.b), c.match) << c.a << " / " << c.b;
    }
}

}  // namespace
