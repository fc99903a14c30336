/*
 * Checks which system events count as a press of a volume or mute key. The table packs key code,
 * state and low bits into one integer and expects either a key or nothing; a second test feeds the
 * decoder events made by the platform's own builder, so that the two keep to one bit layout.
 */
#include "app/MediaKeyDecoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using Key = MediaKeyRouter::Key;
using platform::SystemDefinedEvent;

struct DecodeCase {
    std::string name;
    SystemDefinedEvent event;
    std::optional<Key> key;
};

// The code starts at bit 16, the state fills bits 8 to 15 and low the byte beneath: data1(7, 0x0A)
// is 0x70A00.
constexpr std::int64_t data1(std::int64_t code, std::int64_t state, std::int64_t low = 0) {
    return (code << 16) | (state << 8) | low;
}

TEST(MediaKeyDecoding, Table) {
    // Type 14, subtype 8 and state 0x0A must all match. Low bits and bits above 32 have to be
    // masked away before the comparison, but the code keeps its top bit: 0x8000 must not be cut
    // down to 0, which would read as volume up.
    const std::vector<DecodeCase> cases{
        {"volume up down", {14, 8, data1(0, 0x0A)}, Key::volumeUp},
        {"volume down down", {14, 8, data1(1, 0x0A)}, Key::volumeDown},
        {"mute down", {14, 8, data1(7, 0x0A)}, Key::mute},
        {"auto-repeat flag is a new press", {14, 8, data1(0, 0x0A, 1)}, Key::volumeUp},
        {"other low bits ignored", {14, 8, data1(1, 0x0A, 0xFE)}, Key::volumeDown},
        {"bits above 32 ignored", {14, 8, (std::int64_t{1} << 40) | data1(7, 0x0A)}, Key::mute},
        {"volume up up passes", {14, 8, data1(0, 0x0B)}, std::nullopt},
        {"mute up passes", {14, 8, data1(7, 0x0B)}, std::nullopt},
        {"unknown state", {14, 8, data1(0, 0x0C)}, std::nullopt},
        {"brightness up (2)", {14, 8, data1(2, 0x0A)}, std::nullopt},
        {"brightness down (3)", {14, 8, data1(3, 0x0A)}, std::nullopt},
        {"play (16)", {14, 8, data1(16, 0x0A)}, std::nullopt},
        {"next (17)", {14, 8, data1(17, 0x0A)}, std::nullopt},
        {"code 0x10000 + 0 is not volume up", {14, 8, data1(0x8000, 0x0A)}, std::nullopt},
        {"power button subtype", {14, 1, data1(0, 0x0A)}, std::nullopt},
        {"subtype 0", {14, 0, data1(7, 0x0A)}, std::nullopt},
        {"key-down event type", {10, 8, data1(0, 0x0A)}, std::nullopt},
        {"tap disabled by timeout", {-2, 8, data1(0, 0x0A)}, std::nullopt},
        {"empty event", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeMediaKey(c.event), c.key) << c.name;
    }
}

// Uses the named constants instead of the table's numbers, so a change to either side of the
// layout shows up here.
TEST(MediaKeyDecoding, EventsTheGrabBuildsDecodeBack) {
    using namespace platform;
    EXPECT_EQ(decodeMediaKey(mediaKeyEvent(mediaKeyCodeSoundUp, mediaKeyStateDown)), Key::volumeUp);
    EXPECT_EQ(decodeMediaKey(mediaKeyEvent(mediaKeyCodeSoundDown, mediaKeyStateDown)), Key::volumeDown);
    EXPECT_EQ(decodeMediaKey(mediaKeyEvent(mediaKeyCodeMute, mediaKeyStateDown)), Key::mute);
    EXPECT_EQ(decodeMediaKey(mediaKeyEvent(mediaKeyCodeMute, mediaKeyStateUp)), std::nullopt);
}

} // namespace
} // namespace kelvane
