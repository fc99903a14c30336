/*
 * Checks the rules a tap is built from, without a server: the fragment size for a wanted latency,
 * the streams a tap takes, the reading of process IDs, the ID ranges of objects, and the
 * description and module arguments of the tap's sink. The tests are tables of inputs and expected
 * return values and share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "platform/linux/PulseAudioBridge.h"
#include "platform/linux/PulseAudioTaps.h"
#include "platform/linux/PulseObjectIDs.h"
#include "platform/linux/PulseSinkInputRecord.h"
#include "platform/linux/PulseTapSinkSpec.h"

namespace kelvane::platform {
namespace {

struct FragmentCase {
    const char* label;
    long microseconds;
    std::uint32_t rate;
    std::uint32_t frames;
};

// Nearest is meant by ratio, not by difference. The border between 256 and 512 is their geometric
// mean, about 362: 7.5 ms at 48 kHz is 360 frames and gives 256, while 7.6 ms is 364.8 and gives
// 512. With the arithmetic mean, 384, the second would give 256 too.
TEST(PulseFragmentFrames, TakesTheNearestPowerOfTwoFrames) {
    const FragmentCase cases[] = {
        {"10 ms at 48 kHz", 10'000, 48000, 512},
        {"10 ms at 44.1 kHz", 10'000, 44100, 512},
        {"5 ms at 48 kHz", 5'000, 48000, 256},
        {"20 ms at 48 kHz", 20'000, 48000, 1024},
        {"7.5 ms at 48 kHz: just under the mean of 256 and 512", 7'500, 48000, 256},
        {"7.6 ms at 48 kHz: just over it", 7'600, 48000, 512},
        {"none: the smallest", 0, 48000, 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pulseFragmentFrames(std::chrono::microseconds(c.microseconds), c.rate), c.frames) << c.label;
    }
}

struct FollowCase {
    const char* label;
    PulseSinkInputRecord stream;
    bool follows;
};

// A stream has to be on the tapped device and must belong neither to this process nor to an
// excluded one. A stream without a process ID cannot match either and is therefore taken.
TEST(PulseStreamFollowsTap, TakesEveryStreamOfTheDeviceButOursAndTheExcluded) {
    constexpr std::uint32_t device = 4;
    constexpr std::uint32_t self = 100;
    const std::vector<std::uint32_t> excluded = {200};
    const FollowCase cases[] = {
        {"another process on the device", {1, device, 300u}, true},
        {"a stream that names no process", {2, device, std::nullopt}, true},
        {"our own stream", {3, device, self}, false},
        {"an excluded process", {4, device, 200u}, false},
        {"on another sink", {5, device + 1, 300u}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pulseStreamFollowsTap(c.stream, device, self, excluded), c.follows) << c.label;
    }
}

struct ProcessIDCase {
    const char* text;
    std::optional<std::uint32_t> id;
};

// 4294967295 is the largest 32-bit value, and one more gives nullopt instead of wrapping to 0.
// Signs, spaces and trailing letters reject the whole text, and a null pointer is allowed.
TEST(PulseProcessIDFromText, ReadsPlainDecimalWithin32Bits) {
    const ProcessIDCase cases[] = {
        {"4242", 4242u},
        {"0", 0u},
        {"4294967295", 0xFFFF'FFFFu},
        {"4294967296", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"12a", std::nullopt},
        {" 12", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(pulseProcessIDFromText(c.text), c.id) << c.text;
    EXPECT_EQ(pulseProcessIDFromText(nullptr), std::nullopt);
}

// Numbers run from 1 to one less than the range size. The base itself stands for no object, and an
// ID from a neighbouring range gives nullopt, so the kind of an object can be told from its ID.
TEST(PulseObjectRanges, NumberAnObjectWithinItsRangeOnly) {
    EXPECT_EQ(pulseRangeID(kPulseTapIDBase, 1), kPulseTapIDBase + 1);
    EXPECT_EQ(pulseRangeID(kPulseTapIDBase, 0), kAudioObjectUnknown);
    EXPECT_EQ(pulseRangeID(kPulseTapIDBase, kPulseObjectRangeSize), kAudioObjectUnknown);
    EXPECT_EQ(pulseRangeNumber(kPulseProcessObjectIDBase, kPulseProcessObjectIDBase + 4242), 4242u);
    EXPECT_EQ(pulseRangeNumber(kPulseTapIDBase, kPulseTapIDBase), std::nullopt);
    EXPECT_EQ(pulseRangeNumber(kPulseTapIDBase, kPulseAggregateIDBase + 1), std::nullopt);
    EXPECT_EQ(pulseRangeNumber(kPulseAggregateIDBase, kPulseTapIDBase + 1), std::nullopt);
    EXPECT_EQ(pulseRangeNumber(kPulseTapIDBase, kPulseDeviceIDBase + 3), std::nullopt);
}

}  // namespace
}  // namespace kelvane::platform

namespace kelvane::platform {
namespace {

TEST(PulseTapSinkDescription, NamesTheDeviceItStandsFor) {
    struct Case {
        const char* deviceDescription;
        const char* expected;
    };
    // A description of spaces counts as empty and gives the fallback. Quotes and backslashes pass
    // unchanged here, since quoting is left to the module arguments.
    for (const Case& c :
         {Case{"DELL U2720Q", "DELL U2720Q (Kelvane)"}, Case{R"(Studio "A" \ 2)", R"(Studio "A" \ 2 (Kelvane))"},
          Case{"", "Kelvane Software Volume"}, Case{"  ", "Kelvane Software Volume"}}) {
        EXPECT_EQ(pulseTapSinkDescription(c.deviceDescription, "Kelvane Software Volume"), c.expected)
            << c.deviceDescription;
    }
}

TEST(PulseTapSinkArguments, QuoteEveryValueForTheServerThatReadsThem) {
    struct Case {
        const char* label;
        bool serverKeepsEscapes;
        const char* description;
        const char* expectedProperty;  // as it appears inside the argument
    };
    // The last expected text is split into several literals because a hex escape in C++ takes
    // every hex digit that follows. Without the splits, the "b" and "d" after the look-alikes
    // would be read as part of the escape.
    const Case cases[] = {
        {"plain", false, "Kelvane Software Volume", R"(device.description="Kelvane Software Volume")"},
        {"plain, literal server", true, "Kelvane Software Volume", R"(device.description="Kelvane Software Volume")"},
        {"escaped", false, R"(a "b" c\d)", R"(device.description="a \"b\" c\\d")"},
        {"look-alikes where escapes would stay", true, R"(a "b" it's c\d)",
         "device.description=\"a \xEF\xBC\x82"
         "b\xEF\xBC\x82 it\xEF\xBC\x87s c\xEF\xBC\xBC"
         "d\""},
    };
    for (const auto& c : cases) {
        PulseTapSinkSpec spec;
        spec.sinkName = "kelvane_tap_1_1";
        spec.description = c.description;
        spec.tappedSinkName = "hdmi";
        spec.ownerProcessID = 42;
        spec.serverKeepsEscapes = c.serverKeepsEscapes;
        const std::string arguments = pulseTapSinkModuleArguments(spec);
        EXPECT_NE(arguments.find(c.expectedProperty), std::string::npos) << c.label << ": " << arguments;
        // A server that keeps escapes would show the backslashes in the name, so none may appear
        // anywhere in the argument, not just in the description.
        if (c.serverKeepsEscapes) {
            EXPECT_EQ(arguments.find('\\'), std::string::npos) << c.label;
        }
    }
    EXPECT_TRUE(pulseNeedsNoEscape("alsa_output.pci-0000_00_1f.3.hdmi-stereo"));
    EXPECT_FALSE(pulseNeedsNoEscape("it's"));
    EXPECT_FALSE(pulseNeedsNoEscape(R"(a\b)"));
}

}  // namespace
}  // namespace kelvane::platform
