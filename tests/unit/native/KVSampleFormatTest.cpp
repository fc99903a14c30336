/*
 * Checks which stream descriptions KVResolveSampleFormat accepts, and what it writes on success
 * and on refusal. Each row of one table is turned into a stereo 48 kHz description and handed over
 * together with a format and a message buffer. A row that resolves must set the format and leave
 * the message empty; a refused row must do the opposite.
 */
#include "native/KVSampleFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace platform = kelvane::platform;
using platform::kAudioFormatFlagIsFloat;
using platform::kAudioFormatFlagIsNonInterleaved;
using platform::kAudioFormatFlagIsSignedInteger;

constexpr std::uint32_t lpcm = platform::kAudioFormatLinearPCM;
constexpr const char* notLinear = "Software volume only supports linear PCM audio taps.";
constexpr const char* unsupported = "Software volume does not support this tap sample format.";

struct Case {
    const char* name;
    std::uint32_t formatID;
    std::uint32_t flags;
    std::uint32_t bits;
    // Decides which of the two fields below is compared; the other one is only a filler in that
    // row.
    bool resolves;
    KVSampleFormat format;  // when it resolves
    const char* message;    // when it does not
};

TEST(KVResolveSampleFormat, AcceptsFloatAndSignedIntegerWidths) {
    // The float flag counts only with 32 or 64 bits. With both flags set, 32 bits gives float32,
    // while 16 bits falls through to int16; without the signed flag, 16-bit float is refused. The
    // planar flag does not affect the result. The row that is not linear PCM would pass as float32
    // otherwise, so its format ID alone causes the refusal.
    const Case cases[] = {
        {"float32", lpcm, kAudioFormatFlagIsFloat, 32, true, KVSampleFormat::float32, nullptr},
        {"float64", lpcm, kAudioFormatFlagIsFloat, 64, true, KVSampleFormat::float64, nullptr},
        {"planar float32", lpcm, kAudioFormatFlagIsFloat | kAudioFormatFlagIsNonInterleaved, 32, true,
         KVSampleFormat::float32, nullptr},
        {"int16", lpcm, kAudioFormatFlagIsSignedInteger, 16, true, KVSampleFormat::int16, nullptr},
        {"int32", lpcm, kAudioFormatFlagIsSignedInteger, 32, true, KVSampleFormat::int32, nullptr},
        {"float flag with integer width falls to signed", lpcm,
         kAudioFormatFlagIsFloat | kAudioFormatFlagIsSignedInteger, 16, true, KVSampleFormat::int16, nullptr},
        {"both flags at 32 bits is float", lpcm, kAudioFormatFlagIsFloat | kAudioFormatFlagIsSignedInteger, 32, true,
         KVSampleFormat::float32, nullptr},
        {"not linear PCM", platform::fourCharCode("aac "), kAudioFormatFlagIsFloat, 32, false, {}, notLinear},
        {"unsigned 16", lpcm, 0, 16, false, {}, unsupported},
        {"8-bit", lpcm, kAudioFormatFlagIsSignedInteger, 8, false, {}, unsupported},
        {"24-bit", lpcm, kAudioFormatFlagIsSignedInteger, 24, false, {}, unsupported},
        {"float16", lpcm, kAudioFormatFlagIsFloat, 16, false, {}, unsupported},
    };
    for (const Case& c : cases) {
        platform::AudioStreamDescription description;
        description.mSampleRate = 48000.0;
        description.mFormatID = c.formatID;
        description.mFormatFlags = c.flags;
        description.mChannelsPerFrame = 2;
        description.mBitsPerChannel = c.bits;
        // A marker set before the call, so that a refused row can show the format was not written.
        KVSampleFormat format = static_cast<KVSampleFormat>(99);
        char message[128] = "";
        const bool resolved = KVResolveSampleFormat(&description, &format, message, sizeof message);
        // Stops the test on a wrong answer, because the checks below look at different outputs
        // depending on it.
        ASSERT_EQ(resolved, c.resolves) << c.name;
        if (c.resolves) {
            EXPECT_EQ(format, c.format) << c.name;
            EXPECT_STREQ(message, "") << c.name;
        } else {
            EXPECT_EQ(format, static_cast<KVSampleFormat>(99)) << c.name << ": left untouched";
            EXPECT_STREQ(message, c.message) << c.name;
        }
    }
}

}  // namespace
