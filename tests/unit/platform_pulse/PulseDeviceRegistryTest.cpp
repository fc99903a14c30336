/*
 * Checks the two-way mapping between sink names and the audio object IDs given out for them. Names
 * go in through deviceID(), which numbers new ones upwards from kPulseDeviceIDBase and repeats the
 * old answer for known ones; sinkName() must lead back from each ID to its name. The range checks
 * matter because devices, taps, aggregates and processes share one ID space, so an ID has to tell
 * its kind by its number alone.
 */
#include "platform/linux/PulseDeviceRegistry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvane::platform {
namespace {

// A history of sinks as the layer meets them (the default read, a device
// asked for), each step the name met and the ID it must get.
TEST(PulseDeviceRegistry, EachNameKeepsOneIDHoweverOftenItComesBack) {
    struct Step {
        std::string name;
        // kAudioObjectUnknown here means the name must be refused.
        AudioObjectID id;
    };
    struct Case {
        const char* label;
        std::uint32_t capacity;
        std::vector<Step> steps;
    };
    const AudioObjectID first = kPulseDeviceIDBase;
    const std::vector<Case> cases{
        {"the first name gets the first device ID", PulseDeviceRegistry::kCapacity, {{"hdmi", first}}},
        {"a monitor that went and came back is the same device",
         PulseDeviceRegistry::kCapacity,
         {{"hdmi", first}, {"speakers", first + 1}, {"hdmi", first}, {"hdmi", first}}},
        {"a new name gets a new ID, never one given before",
         PulseDeviceRegistry::kCapacity,
         {{"hdmi", first}, {"dp", first + 1}, {"usb", first + 2}, {"dp", first + 1}}},
        {"names differ by case and by a trailing part",
         PulseDeviceRegistry::kCapacity,
         {{"hdmi", first}, {"HDMI", first + 1}, {"hdmi.2", first + 2}}},
        {"an empty name names no device", PulseDeviceRegistry::kCapacity, {{"", kAudioObjectUnknown}, {"a", first}}},
        {"once the IDs run out only known names answer",
         2,
         {{"a", first}, {"b", first + 1}, {"c", kAudioObjectUnknown}, {"a", first}, {"c", kAudioObjectUnknown}}},
        {"no capacity names nothing", 0, {{"a", kAudioObjectUnknown}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts a fresh registry, so its numbering begins at the base again. With a
        // capacity of 2, "a" and "b" use up the IDs, "c" is refused both times, and "a" still
        // answers in between.
        PulseDeviceRegistry registry(c.capacity);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.name);
            const AudioObjectID id = registry.deviceID(step.name);
            EXPECT_EQ(id, step.id);
            // A refused name has no ID to look up or to place in a range.
            if (id == kAudioObjectUnknown) continue;
            EXPECT_EQ(registry.sinkName(id), step.name);
            // Clear of the system object and of the ranges of taps, aggregates and processes.
            EXPECT_TRUE(isPulseDeviceID(id));
            for (const AudioObjectID base : {kPulseTapIDBase, kPulseAggregateIDBase, kPulseProcessObjectIDBase}) {
                EXPECT_EQ(pulseRangeNumber(base, id), std::nullopt) << base;
            }
        }
    }
}

TEST(PulseDeviceRegistry, NamesOnlyTheIDsItGave) {
    PulseDeviceRegistry registry;
    ASSERT_EQ(registry.deviceID("hdmi"), kPulseDeviceIDBase);
    // Lying in the device range is not enough: the base plus one and the last device ID are valid
    // numbers, but no name was given them here.
    for (const AudioObjectID other :
         {kAudioObjectUnknown, kAudioObjectSystemObject, kPulseDeviceIDBase - 1, kPulseDeviceIDBase + 1,
          kPulseFirstNonDeviceID - 1, kPulseTapIDBase + 1, kPulseAggregateIDBase + 1}) {
        EXPECT_EQ(registry.sinkName(other), std::nullopt) << other;
    }
}

// The range is half open: the base belongs to it, kPulseFirstNonDeviceID does not.
TEST(PulseObjectIDs, DevicesLieBetweenTheSystemObjectAndTheOtherRanges) {
    EXPECT_FALSE(isPulseDeviceID(kAudioObjectUnknown));
    EXPECT_FALSE(isPulseDeviceID(kAudioObjectSystemObject));
    EXPECT_FALSE(isPulseDeviceID(kPulseDeviceIDBase - 1));
    EXPECT_TRUE(isPulseDeviceID(kPulseDeviceIDBase));
    EXPECT_TRUE(isPulseDeviceID(kPulseFirstNonDeviceID - 1));
    EXPECT_FALSE(isPulseDeviceID(kPulseFirstNonDeviceID));
    EXPECT_FALSE(isPulseDeviceID(kPulseTapIDBase + 1));
}

}  // namespace
}  // namespace kelvane::platform
