/*
 * Checks the software volume callback from whole buffers down to single samples. Most tests make a
 * session, set its gain or profile, run one or more cycles through runCycle and then compare
 * output bytes, meters or fields of the session. The session carries filter histories, peaks, the
 * clipping hold and the last gain from one cycle to the next, so the order of cycles within a test
 * matters. The broad format table is compared with ReferenceProcessor bit for bit; the later tests
 * use inputs whose results can be worked out by hand.
 */
#include "native/KVSoftwareVolumeIOProc.h"

#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "native/KVSoftwareVolumeSession.h"
#include "unit/native/ReferenceProcessor.h"
#include "unit/native/TestBuffers.h"
#include "unit/native/TestSession.h"

namespace kelvane::test {
namespace {

using platform::AudioBufferList;

// The session travels as the callback's last argument, its client data. Device and time stamps are
// left zero or null, so no result here can rest on them.
std::int32_t runCycle(KVSoftwareVolumeSession* session, const AudioBufferList* input, AudioBufferList* output) {
    return KVSoftwareVolumeIOProc(0, nullptr, input, nullptr, output, nullptr, session);
}

// Starts from zeroed levels and goes through the public reader, so the tests see the clipping flag
// as a caller does and not the frame counter behind it.
KVSoftwareLevels readLevels(const KVSoftwareVolumeSession* session) {
    KVSoftwareLevels levels{};
    KVSoftwareVolumeSessionReadLevels(session, &levels);
    return levels;
}

// Deterministic samples of a format, spanning beyond full scale for floats and
// including the most negative integer.
std::vector<unsigned char> makeSamples(KVSampleFormat format, std::size_t count, std::uint32_t seed) {
    std::vector<unsigned char> bytes;
    // Unsigned arithmetic wraps by definition, so a seed gives the same sequence on each machine.
    // The added 1 keeps seed 0 from starting at state 0.
    std::uint32_t state = seed * 2654435761u + 1u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    for (std::size_t j = 0; j < count; ++j) {
        // The upper 24 bits become a value from -1 up to just below 1: 12582912 / 8388608 - 1 is
        // 0.5. When the low three bits are zero, which happens once in eight samples, it is scaled
        // to 0.8, otherwise to 0.35. The larger factor takes some samples past full scale.
        const std::uint32_t r = next();
        // Mostly moderate values, some near and beyond full scale.
        const double unit = (static_cast<double>(r >> 8) / 8388608.0 - 1.0) * ((r & 7u) == 0 ? 1.6 : 0.7);
        switch (format) {
        case KVSampleFormat::float32: {
            const auto s = static_cast<float>(unit);
            bytes.insert(bytes.end(), reinterpret_cast<const unsigned char*>(&s),
                         reinterpret_cast<const unsigned char*>(&s) + 4);
            break;
        }
        case KVSampleFormat::float64: {
            bytes.insert(bytes.end(), reinterpret_cast<const unsigned char*>(&unit),
                         reinterpret_cast<const unsigned char*>(&unit) + 8);
            break;
        }
        case KVSampleFormat::int16: {
            // The clamp has to come before the cast, since converting a double outside the
            // integer's range is undefined and the value can reach 1.6.
            auto s = static_cast<std::int16_t>(std::clamp(unit, -1.0, 1.0) * 32767.0);
            // Scaling by 32767 never yields -32768, so it is planted by hand, first at sample 5
            // and then every 97 samples.
            if (j % 97 == 5) s = std::numeric_limits<std::int16_t>::min();
            bytes.insert(bytes.end(), reinterpret_cast<const unsigned char*>(&s),
                         reinterpret_cast<const unsigned char*>(&s) + 2);
            break;
        }
        case KVSampleFormat::int32: {
            // Clamped as for int16. A double holds 2147483647 exactly, so full scale still fits
            // the integer.
            auto s = static_cast<std::int32_t>(std::clamp(unit, -1.0, 1.0) * 2147483647.0);
            if (j % 97 == 5) s = std::numeric_limits<std::int32_t>::min();
            bytes.insert(bytes.end(), reinterpret_cast<const unsigned char*>(&s),
                         reinterpret_cast<const unsigned char*>(&s) + 4);
            break;
        }
        }
    }
    return bytes;
}

// Used in the parameter names of the test suite as well, where GoogleTest accepts only letters,
// digits and underscores.
const char* formatName(KVSampleFormat format) {
    switch (format) {
    case KVSampleFormat::float32:
        return "float32";
    case KVSampleFormat::float64:
        return "float64";
    case KVSampleFormat::int16:
        return "int16";
    case KVSampleFormat::int32:
        return "int32";
    }
    return "?";
}

// No band has a gain of 0 dB and the preamp is not 0 either, so each stage changes the signal and
// leaving one out would show in the output.
KVSoftwareEQProfile boostedProfile() {
    KVSoftwareEQProfile profile{};
    profile.enabled = true;
    profile.preampDB = -3.0f;
    profile.bandCount = 5;
    profile.bands[0] = {60.0f, 6.0f};
    profile.bands[1] = {250.0f, -4.5f};
    profile.bands[2] = {1000.0f, 3.0f};
    profile.bands[3] = {4000.0f, 12.0f};
    profile.bands[4] = {12000.0f, -12.0f};
    return profile;
}

// One row of the table for the comparison with the reference: how the samples are laid out and
// which parts of the processing are on.
struct PathCase {
    KVSampleFormat format;
    std::uint32_t channels;
    bool nonInterleaved;
    bool eq;
    // The output buffers leave their channel count 0 for the stream's.
    bool channelsFromStream;
    // Interleaved buffers end with part of a frame.
    bool partialFrame = false;
    float gain = 0.8f;
};

std::string pathCaseName(const testing::TestParamInfo<PathCase>& info) {
    const PathCase& c = info.param;
    // The sign bit is tested because -0.0f == 0.0f is true. Without the suffix, the mono row with
    // gain -0 would have the same name as the plain flat mono row, and GoogleTest requires unique
    // names.
    return std::string(formatName(c.format)) + "_" + std::to_string(c.channels) + "ch_" +
           (c.nonInterleaved ? "planar" : "interleaved") + (c.eq ? "_eq" : "_flat") +
           (c.channelsFromStream ? "_streamChannels" : "") + (c.partialFrame ? "_partialFrame" : "") +
           (std::signbit(c.gain) ? "_negativeZeroGain" : "");
}

class SignalPath : public testing::TestWithParam<PathCase> {};

// Several callbacks in a row, so filter histories and meters carry over.
TEST_P(SignalPath, MatchesReferenceBitForBit) {
    const PathCase& c = GetParam();
    auto session = makeSession({c.format, c.channels, c.nonInterleaved, 48000.0, c.gain});
    // Set by hand to the same format, layout and gain as the session. From here on both keep their
    // own histories and meters and must stay in step.
    ReferenceProcessor reference;
    reference.format = c.format;
    reference.nonInterleaved = c.nonInterleaved;
    reference.channelCount = c.channels;
    reference.gain = c.gain;
    if (c.eq) {
        const KVSoftwareEQProfile profile = boostedProfile();
        KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
        reference.eq = true;
        // Must match the -3 dB preamp of boostedProfile. It is worked out in float, because the
        // outputs are compared bit for bit and a double result could round differently.
        reference.preamp = std::pow(10.0f, -3.0f / 20.0f);
        for (int k = 0; k < 5; ++k) {
            reference.bands[k] =
                referencePeakingBand(48000.0f, profile.bands[k].frequencyHz, profile.bands[k].gainDB);
        }
    }

    const std::uint32_t frames = 64;
    // Planar streams use one buffer per channel, interleaved ones a single buffer for all
    // channels.
    const std::uint32_t bufferCount = c.nonInterleaved ? c.channels : 1;
    const std::uint32_t samplesPerBuffer =
        c.nonInterleaved ? frames : frames * c.channels + (c.partialFrame ? c.channels / 2 + 1 : 0);
    // 0 tells the callback to take the channel count from the stream the session was made for.
    const std::uint32_t bufferChannels = c.channelsFromStream ? 0 : (c.nonInterleaved ? 1 : c.channels);
    // Session and reference live across all four cycles, so an error in what is carried over shows
    // from the second cycle on.
    for (std::uint32_t cycle = 0; cycle < 4; ++cycle) {
        std::vector<std::uint32_t> sizes(bufferCount, samplesPerBuffer * reference.bytesPerSample());
        TestBuffers input(sizes, bufferChannels);
        TestBuffers output(sizes, bufferChannels);
        std::vector<ReferenceBuffer> referenceInput, referenceOutput;
        for (std::uint32_t i = 0; i < bufferCount; ++i) {
            // There are at most nine buffers, fewer than 31, so no two buffers in any of the
            // cycles share a seed.
            input.fill(i, makeSamples(c.format, samplesPerBuffer, cycle * 31 + i));
            referenceInput.push_back({bufferChannels, input.bytes(i)});
            // Taken before the callback runs, so the reference starts from the same output
            // contents.
            referenceOutput.push_back({bufferChannels, output.bytes(i)});
        }
        ASSERT_EQ(runCycle(session.get(), &input.list(), &output.list()), 0);
        reference.cycle(referenceInput, referenceOutput);

        for (std::uint32_t i = 0; i < bufferCount; ++i) {
            // Compares bytes, not numbers: -0 and +0 count as different. It stops at the first
            // wrong buffer, since later cycles would only repeat the error through the histories.
            ASSERT_EQ(output.bytes(i), referenceOutput[i].bytes) << "cycle " << cycle << " buffer " << i;
        }
        const KVSoftwareLevels levels = readLevels(session.get());
        // Exact equality is meant here too: the meters must come from the same arithmetic as the
        // reference, not just lie close to it.
        EXPECT_EQ(levels.levelL, reference.levelL) << "cycle " << cycle;
        EXPECT_EQ(levels.levelR, reference.levelR) << "cycle " << cycle;
        EXPECT_EQ(levels.peakL, reference.peakL) << "cycle " << cycle;
        EXPECT_EQ(levels.peakR, reference.peakR) << "cycle " << cycle;
        // The counter itself is compared, because the clipping flag alone would hide a hold that
        // is a few frames off.
        EXPECT_EQ(session->clipHoldFrames.load(), reference.clipHold) << "cycle " << cycle;
    }
}

// Gives 24 rows for each of the four formats, 96 in all. Nine channels go past the last separate
// filter history, which channels 7 and 8 share.
std::vector<PathCase> pathCases() {
    std::vector<PathCase> cases;
    for (KVSampleFormat format :
         {KVSampleFormat::float32, KVSampleFormat::float64, KVSampleFormat::int16, KVSampleFormat::int32}) {
        for (std::uint32_t channels : {1u, 2u, 6u, 9u}) {
            for (bool nonInterleaved : {false, true}) {
                for (bool eq : {false, true}) cases.push_back({format, channels, nonInterleaved, eq, false});
            }
        }
        // These two rows leave the buffers' channel count at 0, once interleaved and once planar,
        // with the equalizer on.
        cases.push_back({format, 2, false, true, true});
        cases.push_back({format, 3, true, true, true});
        for (std::uint32_t channels : {2u, 6u, 9u}) cases.push_back({format, channels, false, true, false, true});
        // A constant gain of -0 runs as any constant gain: the outputs keep the sign of sample * gain.
        for (std::uint32_t channels : {1u, 2u, 9u}) {
            cases.push_back({format, channels, false, false, false, channels > 1, -0.0f});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Formats, SignalPath, testing::ValuesIn(pathCases()), pathCaseName);

// --- Single samples with known results

struct SampleCase {
    const char* name;
    float sample;
    float gain;
    bool eq;
    float expected;
    bool clips;
};

// Each row goes through KVProcessSample alone and then through the whole callback, and both must
// agree. The product is limited to -1 and 1: -2 * 0.75 = -1.5 gives -1 and clips, while exactly 1
// does not clip. A result that is not finite becomes 0. Infinity still counts as clipping, NaN
// does not, and negative infinity times gain 0 is NaN by the floating-point rules.
TEST(ProcessSample, LimitsAndNonFiniteValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const SampleCase cases[] = {
        {"scaled", 0.5f, 0.5f, false, 0.25f, false},
        {"full scale is not clipping", 1.0f, 1.0f, false, 1.0f, false},
        {"above full scale", 1.5f, 1.0f, false, 1.0f, true},
        {"below full scale", -2.0f, 0.75f, false, -1.0f, true},
        {"NaN is silent, not clipping", nan, 1.0f, false, 0.0f, false},
        {"infinity is silent and clips", inf, 0.5f, false, 0.0f, true},
        {"negative infinity at gain 0 is NaN", -inf, 0.0f, false, 0.0f, false},
        {"identity equalizer", 0.25f, 1.0f, true, 0.25f, false},
        {"limit after the equalizer", 3.0f, 0.5f, true, 1.0f, true},
    };
    for (const SampleCase& c : cases) {
        // A new session for each row, so no history or hold from the row before can affect it.
        auto session = makeSession();
        session->preampGain.store(1.0f);
        bool clipped = false;
        const float y = KVProcessSample(session.get(), 0, c.eq, &clipped, c.sample, c.gain, 1.0f);
        EXPECT_EQ(y, c.expected) << c.name;
        EXPECT_EQ(clipped, c.clips) << c.name;

        // The same sample on every channel of a four-channel frame, which the
        // callback's vector lanes take.
        auto lanes = makeSession({KVSampleFormat::float32, 4, false, 48000.0, c.gain});
        // Written straight into the session instead of setting a profile, so the equalizer is on
        // while no band has been given a gain. That makes it pass samples through unchanged.
        lanes->eqEnabled.store(c.eq);
        lanes->preampGain.store(1.0f);
        auto input = TestBuffers::of<float>({std::vector<float>(4, c.sample)}, 4);
        TestBuffers output({16}, 4);
        runCycle(lanes.get(), &input.list(), &output.list());
        EXPECT_EQ(output.samples<float>(0), std::vector<float>(4, c.expected)) << c.name << " (lanes)";
        // The callback has no clipping flag to hand back; a started hold shows that it clipped.
        EXPECT_EQ(lanes->clipHoldFrames.load() > 0, c.clips) << c.name << " (lanes)";
    }
}

// One flag can therefore be passed along for a whole run of samples: a later quiet sample does not
// wipe out an earlier clip.
TEST(ProcessSample, NeverClearsTheClippingFlag) {
    auto session = makeSession();
    bool clipped = true;
    KVProcessSample(session.get(), 0, false, &clipped, 0.1f, 1.0f, 1.0f);
    EXPECT_TRUE(clipped);
}

// One session gets 0.5 on channel 7 and then 0.25 on channel 8. The other gets 0.5 on 7, 0.25 on 6
// and 0.25 on 7. Channel 8 must give what the second sample of channel 7 gives.
TEST(ProcessSample, ChannelsFromSevenUpShareOneHistory) {
    auto shared = makeSession();
    auto separate = makeSession();
    KVSoftwareEQProfile profile = boostedProfile();
    KVSoftwareVolumeSessionSetEQProfile(shared.get(), &profile);
    KVSoftwareVolumeSessionSetEQProfile(separate.get(), &profile);
    bool clipped = false;
    // Channel 8 right after channel 7 continues slot 7's history...
    KVProcessSample(shared.get(), 7, true, &clipped, 0.5f, 1.0f, 1.0f);
    const float viaEight = KVProcessSample(shared.get(), 8, true, &clipped, 0.25f, 1.0f, 1.0f);
    // ...exactly as a second sample of channel 7 would; channel 6 has its own.
    KVProcessSample(separate.get(), 7, true, &clipped, 0.5f, 1.0f, 1.0f);
    // Runs between the two samples of channel 7 on purpose: if channel 6 used the same history,
    // the next result would change and no longer match channel 8.
    const float viaSix = KVProcessSample(separate.get(), 6, true, &clipped, 0.25f, 1.0f, 1.0f);
    const float viaSeven = KVProcessSample(separate.get(), 7, true, &clipped, 0.25f, 1.0f, 1.0f);
    EXPECT_EQ(viaEight, viaSeven);
    EXPECT_NE(viaSix, viaSeven);
}

// After NaN the channel starts over from cleared histories. The fresh session never saw the 0.3,
// so equal outputs mean that this earlier sample is forgotten too, and that NaN does not stay in
// the feedback and spoil each later sample.
TEST(ProcessSample, EqualizerRecoversAfterANonFiniteSample) {
    auto session = makeSession();
    auto fresh = makeSession();
    const KVSoftwareEQProfile profile = boostedProfile();
    KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
    KVSoftwareVolumeSessionSetEQProfile(fresh.get(), &profile);
    bool clipped = false;
    KVProcessSample(session.get(), 0, true, &clipped, 0.3f, 1.0f, 1.0f);
    EXPECT_EQ(KVProcessSample(session.get(), 0, true, &clipped, std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f),
              0.0f);
    for (float x : {0.5f, -0.25f, 0.125f}) {
        const float y = KVProcessSample(session.get(), 0, true, &clipped, x, 1.0f, 1.0f);
        EXPECT_EQ(y, KVProcessSample(fresh.get(), 0, true, &clipped, x, 1.0f, 1.0f)) << x;
    }
}

TEST(UpdateChannelLevel, RaisesOnlyTheMeteredChannels) {
    struct Case {
        std::uint32_t channel;
        float magnitude;
        float expectedL;
        float expectedR;
    };
    const Case cases[] = {
        {0, 0.5f, 0.5f, 0.2f}, {0, 0.1f, 0.3f, 0.2f}, {1, 0.7f, 0.3f, 0.7f},
        {1, 0.2f, 0.3f, 0.2f}, {2, 0.9f, 0.3f, 0.2f},
    };
    for (const Case& c : cases) {
        // Set again for each row, so the rows do not build on one another.
        float levelL = 0.3f, levelR = 0.2f;
        KVUpdateChannelLevel(c.channel, &levelL, &levelR, c.magnitude);
        EXPECT_EQ(levelL, c.expectedL) << c.channel << " " << c.magnitude;
        EXPECT_EQ(levelR, c.expectedR) << c.channel << " " << c.magnitude;
    }
}

// --- Buffers

TEST(IOProc, Int16MostNegativeSampleClipsAndWritesBackNegativeFullScale) {
    auto session = makeSession({KVSampleFormat::int16, 1});
    auto input = TestBuffers::of<std::int16_t>({{-32768, 16384}}, 1);
    auto output = TestBuffers::of<std::int16_t>({{0, 0}}, 1);
    runCycle(session.get(), &input.list(), &output.list());
    EXPECT_EQ(output.samples<std::int16_t>(0), (std::vector<std::int16_t>{-32767, 16384}));
    EXPECT_TRUE(readLevels(session.get()).clipping);
}

TEST(IOProc, IntegerWriteBackRoundsHalfToEven) {
    // At gain 0.5, 1/32767 and 3/32767 come back as 0.5 and 1.5 steps.
    auto session = makeSession({KVSampleFormat::int16, 1, false, 48000.0, 0.5f});
    // The 5 tells the rounding rules apart: 2.5 goes to 2, where rounding halves away from zero
    // would give 3.
    auto input = TestBuffers::of<std::int16_t>({{1, 3, 5, -1, -3}}, 1);
    auto output = TestBuffers::of<std::int16_t>({{0, 0, 0, 0, 0}}, 1);
    runCycle(session.get(), &input.list(), &output.list());
    EXPECT_EQ(output.samples<std::int16_t>(0), (std::vector<std::int16_t>{0, 2, 2, 0, -2}));
}

// Switching the profile off must drop the preamp as well as the bands: with its 6 dB, the samples
// would come out about twice as large. The products are compared exactly, so the path may not add
// any rounding of its own.
TEST(IOProc, EqualizerOffGivesExactlySampleTimesGain) {
    auto session = makeSession({KVSampleFormat::float32, 2, false, 48000.0, 0.3f});
    KVSoftwareEQProfile profile = boostedProfile();
    profile.enabled = false;
    profile.preampDB = 6.0f;
    KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
    const std::vector<float> samples = {0.9f, -0.7f, 0.123f, -0.001f, 1.0f, -1.0f};
    auto input = TestBuffers::of<float>({samples}, 2);
    auto output = TestBuffers::of<float>({std::vector<float>(samples.size())}, 2);
    runCycle(session.get(), &input.list(), &output.list());
    const std::vector<float> result = output.samples<float>(0);
    for (std::size_t j = 0; j < samples.size(); ++j) EXPECT_EQ(result[j], samples[j] * 0.3f) << j;
}

// The preamp depends on the profile being enabled, not on its number of bands.
TEST(IOProc, EnabledProfileWithoutBandsStillAppliesThePreamp) {
    auto session = makeSession({KVSampleFormat::float32, 1, false, 48000.0, 0.5f});
    KVSoftwareEQProfile profile{};
    profile.enabled = true;
    profile.preampDB = -6.0f;
    profile.bandCount = 0;
    KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
    auto input = TestBuffers::of<float>({{0.8f}}, 1);
    auto output = TestBuffers::of<float>({{0.0f}}, 1);
    runCycle(session.get(), &input.list(), &output.list());
    // The parentheses keep the callback's order, sample times gain and then preamp. Float
    // multiplication is not associative, so another grouping could differ in the last bit.
    EXPECT_EQ(output.samples<float>(0)[0], (0.8f * 0.5f) * std::pow(10.0f, -6.0f / 20.0f));
}

// The input holds 2 samples and the output 2048. Only the first two are written, 1 * 0.5 = 0.5 and
// 3 * 0.5 limited to 1; the rest keep their 0.75.
TEST(IOProc, OutputLargerThanInputProcessesOnlyTheCopiedBytes) {
    auto session = makeSession({KVSampleFormat::float32, 1, false, 48000.0, 0.5f});
    auto input = TestBuffers::of<float>({{1.0f, 3.0f}}, 1);  // the second sample clips
    auto output = TestBuffers::of<float>({std::vector<float>(2048, 0.75f)}, 1);
    runCycle(session.get(), &input.list(), &output.list());
    const std::vector<float> result = output.samples<float>(0);
    EXPECT_EQ(result[0], 0.5f);
    EXPECT_EQ(result[1], 1.0f);
    EXPECT_EQ(result[2], 0.75f);
    EXPECT_EQ(result[2047], 0.75f);
    // The hold counts the output buffer's 2048 frames.
    EXPECT_EQ(session->clipHoldFrames.load(), 28800);
    // The clipping cycle sets the full hold, 0.6 * 48000 = 28800, and takes nothing off. The next
    // cycle subtracts 2048, the frames of the output buffer, although its input has a single
    // sample.
    auto quietInput = TestBuffers::of<float>({{0.0f}}, 1);
    runCycle(session.get(), &quietInput.list(), &output.list());
    EXPECT_EQ(session->clipHoldFrames.load(), 28800 - 2048);
}

// Four planar buffers, each a case of its own: no input data, no output data, an ordinary one, and
// one too short for a sample. A skipped buffer must not stop the ones after it, so buffer 2 still
// gives 0.8 * 0.5 = 0.4.
TEST(IOProc, SkipsBuffersWithoutDataAndPartialSamples) {
    auto session = makeSession({KVSampleFormat::float32, 1, true, 48000.0, 0.5f});
    auto input = TestBuffers::of<float>({{0.8f}, {0.8f}, {0.8f}, {0.8f}}, 1);
    auto output = TestBuffers::of<float>({{0.1f}, {0.1f}, {0.1f}, {0.1f}}, 1);
    input.buffer(0).mData = nullptr;
    output.buffer(1).mData = nullptr;
    input.buffer(3).mDataByteSize = 3;  // less than one sample: copied, not processed
    runCycle(session.get(), &input.list(), &output.list());
    EXPECT_EQ(output.samples<float>(0)[0], 0.1f);
    EXPECT_EQ(output.samples<float>(2)[0], 0.4f);
    std::vector<unsigned char> partial = output.bytes(3);
    // Only the three bytes the input declares are compared; the fourth is not part of the copy.
    EXPECT_TRUE(std::equal(partial.begin(), partial.begin() + 3, input.bytes(3).begin()));
    EXPECT_EQ(readLevels(session.get()).levelL, 0.0f);  // buffer 0, channel 0, was skipped
    EXPECT_EQ(readLevels(session.get()).levelR, 0.0f);  // buffer 1 too
}

// Each size is one byte short of a sample. The bytes are copied through unchanged and the meters
// stay at 0, although the gain of 0.5 would alter a whole sample.
TEST(IOProc, ShortSamplesOfEachWidthProcessNothing) {
    struct Case {
        KVSampleFormat format;
        std::uint32_t bytes;
    };
    for (const Case& c : {Case{KVSampleFormat::float64, 7}, Case{KVSampleFormat::float32, 3},
                          Case{KVSampleFormat::int32, 3}, Case{KVSampleFormat::int16, 1}}) {
        auto session = makeSession({c.format, 1, false, 48000.0, 0.5f});
        TestBuffers input({c.bytes}, 1);
        TestBuffers output({c.bytes}, 1);
        input.fill(0, 0x7F);
        runCycle(session.get(), &input.list(), &output.list());
        EXPECT_EQ(output.bytes(0), input.bytes(0)) << formatName(c.format);
        EXPECT_EQ(readLevels(session.get()).levelL, 0.0f) << formatName(c.format);
    }
}

// Buffers are paired by index and the surplus is left alone. With three inputs and two outputs,
// both outputs are filled. With one input and three outputs, output 1 keeps its 0.1.
TEST(IOProc, UsesTheShorterOfTheTwoBufferLists) {
    auto session = makeSession({KVSampleFormat::float32, 1, true, 48000.0, 0.5f});
    auto input = TestBuffers::of<float>({{0.8f}, {0.8f}, {0.8f}}, 1);
    auto output = TestBuffers::of<float>({{0.1f}, {0.1f}}, 1);
    runCycle(session.get(), &input.list(), &output.list());
    EXPECT_EQ(output.samples<float>(1)[0], 0.4f);
    EXPECT_EQ(readLevels(session.get()).levelR, 0.4f);
    auto moreOutputs = TestBuffers::of<float>({{0.1f}, {0.1f}, {0.1f}}, 1);
    auto fewerInputs = TestBuffers::of<float>({{0.8f}}, 1);
    runCycle(session.get(), &fewerInputs.list(), &moreOutputs.list());
    EXPECT_EQ(moreOutputs.samples<float>(1)[0], 0.1f);
}

// A null session, input list or output list makes the callback return 0 before it touches
// anything. The stored peak shows this: a cycle that ran would have let it decay to 0.47.
TEST(IOProc, NullArgumentsChangeNothing) {
    auto session = makeSession();
    session->peakL.store(0.5f);
    auto input = TestBuffers::of<float>({{0.8f, 0.8f}}, 2);
    auto output = TestBuffers::of<float>({{0.1f, 0.1f}}, 2);
    EXPECT_EQ(KVSoftwareVolumeIOProc(0, nullptr, &input.list(), nullptr, &output.list(), nullptr, nullptr), 0);
    EXPECT_EQ(runCycle(session.get(), nullptr, &output.list()), 0);
    EXPECT_EQ(runCycle(session.get(), &input.list(), nullptr), 0);
    EXPECT_EQ(output.samples<float>(0), (std::vector<float>{0.1f, 0.1f}));
    EXPECT_EQ(session->peakL.load(), 0.5f);
}

TEST(IOProc, ListWithoutBufferArrayCountsAsEmpty) {
    auto session = makeSession();
    auto output = TestBuffers::of<float>({{0.1f, 0.1f}}, 2);
    // Claims one buffer but has no array, so going by the count alone would read through a null
    // pointer.
    platform::AudioBufferList broken{1, nullptr};
    EXPECT_EQ(runCycle(session.get(), &broken, &output.list()), 0);
    EXPECT_EQ(output.samples<float>(0), (std::vector<float>{0.1f, 0.1f}));
}

// A gain changed between cycles glides over the next one, frame by frame, from the gain
// the last cycle ended on to the new one on its last whole frame, and never beyond either.
TEST(IOProc, GainGlidesBetweenItsEndsWholeFramesAtATime) {
    // One callback: the gain set just before it, its input and the samples that must come out.
    struct Step {
        float gain;
        std::vector<float> input;
        std::vector<float> expected;
    };
    struct Case {
        std::string name;
        std::uint32_t channels;
        float startGain;
        std::vector<Step> steps;
    };
    // With n whole frames, frame k, counted from 1, gets old + (new - old) * k / n. From 1 to 0
    // over four frames this is 0.75, 0.5, 0.25 and 0, so 0.5 becomes 0.375, 0.25, 0.125 and 0.
    // Samples after the last whole frame take the new gain. A cycle without a whole frame has
    // nothing to glide over: it stays on the old gain and leaves the change to the next cycle.
    const std::vector<Case> cases{
        {"muted, one frame and a trailing sample", 2, 1.0f, {{0.0f, {0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f}}}},
        {"muted, four frames and a trailing sample",
         2,
         1.0f,
         {{0.0f,
           {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
           {0.375f, 0.375f, 0.25f, 0.25f, 0.125f, 0.125f, 0.0f, 0.0f, 0.0f}}}},
        {"raised, two frames and two trailing samples of three channels",
         3,
         0.0f,
         {{1.0f,
           {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
           {0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}}}},
        {"mono glide ends on the new gain",
         1,
         1.0f,
         {{0.0f, {0.5f, 0.5f, 0.5f, 0.5f}, {0.375f, 0.25f, 0.125f, 0.0f}}}},
        {"less than a frame keeps the old gain and the next cycle glides",
         2,
         1.0f,
         {{0.0f, {0.5f}, {0.5f}}, {0.0f, {0.5f, 0.5f, 0.5f, 0.5f}, {0.25f, 0.25f, 0.0f, 0.0f}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = makeSession({KVSampleFormat::float32, c.channels, false, 48000.0, c.startGain});
        // One cycle at the starting gain, so the session has a gain to glide from.
        auto warmInput = TestBuffers::of<float>({std::vector<float>(c.channels, 0.0f)}, c.channels);
        TestBuffers warmOutput({c.channels * 4u}, c.channels);
        runCycle(session.get(), &warmInput.list(), &warmOutput.list());
        // The steps share one session, so each glide begins where the last cycle ended.
        for (std::size_t k = 0; k < c.steps.size(); ++k) {
            const Step& step = c.steps[k];
            KVSoftwareVolumeSessionSetGain(session.get(), step.gain);
            auto input = TestBuffers::of<float>({step.input}, c.channels);
            auto output = TestBuffers::of<float>({std::vector<float>(step.input.size())}, c.channels);
            runCycle(session.get(), &input.list(), &output.list());
            TestBuffers expected = TestBuffers::of<float>({step.expected}, c.channels);
            // Bytes, so that -0 and +0 differ.
            EXPECT_EQ(output.bytes(0), expected.bytes(0))
                << "cycle " << k << ": " << ::testing::PrintToString(output.samples<float>(0));
        }
    }
}

// Both lists are the same object, so copying input to output must cope with source and target
// being the same memory. The gain must also be applied just once: twice would give 0.125.
TEST(IOProc, SameMemoryAsInputAndOutputIsProcessedInPlace) {
    auto session = makeSession({KVSampleFormat::float32, 2, false, 48000.0, 0.5f});
    auto buffers = TestBuffers::of<float>({{0.5f, -0.5f}}, 2);
    runCycle(session.get(), &buffers.list(), &buffers.list());
    EXPECT_EQ(buffers.samples<float>(0), (std::vector<float>{0.25f, -0.25f}));
}

TEST(IOProc, ChannelGoneNonFiniteRecoversWithoutTouchingTheOthers) {
    const KVSoftwareEQProfile profile = boostedProfile();
    // Each run has its own session, so the two differ in the first left sample and in nothing
    // else.
    auto run = [&profile](float firstLeft) {
        auto session = makeSession({KVSampleFormat::float32, 3, false, 48000.0, 0.9f});
        KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
        std::vector<float> samples(3 * 32);
        for (std::size_t j = 0; j < samples.size(); ++j) samples[j] = 0.4f * std::sin(0.3f * static_cast<float>(j));
        samples[0] = firstLeft;
        auto input = TestBuffers::of<float>({samples}, 3);
        TestBuffers output({static_cast<std::uint32_t>(samples.size() * 4)}, 3);
        runCycle(session.get(), &input.list(), &output.list());
        return std::make_pair(output.samples<float>(0), readLevels(session.get()));
    };
    // A NaN, or a silent first sample on fresh histories: the same from then on.
    const auto afterNaN = run(std::numeric_limits<float>::quiet_NaN());
    const auto afterSilence = run(0.0f);
    // Compares the NaN frame itself too. NaN is not equal to itself, so one left in the output
    // would fail here.
    EXPECT_EQ(afterNaN.first, afterSilence.first);
    EXPECT_EQ(afterNaN.second, afterSilence.second);
}

#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__)
// The floating-point control register: MXCSR on x86, FPCR on ARM.
std::uint64_t floatingPointMode() {
#if defined(__aarch64__)
    std::uint64_t mode;
    // Marked volatile so that the reads before and after the callback both take place and the
    // second is not replaced by the first.
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(mode));
    return mode;
#else
    return _mm_getcsr();
#endif
}

// Histories left in denormals by a decaying sound are flushed to zero on the
// next silent cycle instead of running on in the slow range; the caller's
// floating-point mode is as it was afterwards.
TEST(IOProc, SilenceFlushesDenormalHistoriesAndKeepsTheCallersMode) {
    // About 1.4e-42, well below the smallest normal float of about 1.2e-38.
    const float denormal = std::numeric_limits<float>::denorm_min() * 1000.0f;
    // One channel, and four that go through the vector lanes, since both ways have to flush.
    for (std::uint32_t channels : {1u, 4u}) {
        auto session = makeSession({KVSampleFormat::float32, channels, false, 48000.0, 1.0f});
        const KVSoftwareEQProfile profile = boostedProfile();
        KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
        // Puts the value into both past inputs and both past outputs of each band, as a long decay
        // would leave them.
        for (auto& slot : session->filterState) {
            for (auto& band : slot) band = {denormal, denormal, denormal, denormal};
        }
        auto input = TestBuffers::of<float>({std::vector<float>(channels * 8, 0.0f)}, channels);
        TestBuffers output({channels * 8 * 4}, channels);
        const std::uint64_t mode = floatingPointMode();
        runCycle(session.get(), &input.list(), &output.list());
        // Checked before the histories: if the callback left denormals being read as zero on x86,
        // the comparisons below would take a denormal for 0 and pass.
        EXPECT_EQ(floatingPointMode(), mode) << channels;
        EXPECT_EQ(output.samples<float>(0), std::vector<float>(channels * 8, 0.0f)) << channels;
        // Only the slots of channels in the stream are run, so the others keep their denormals and
        // are not looked at.
        for (std::uint32_t channel = 0; channel < channels; ++channel) {
            for (const auto& band : session->filterState[channel]) {
                EXPECT_EQ(band.x1, 0.0f) << channels;
                EXPECT_EQ(band.x2, 0.0f) << channels;
                EXPECT_EQ(band.y1, 0.0f) << channels;
                EXPECT_EQ(band.y2, 0.0f) << channels;
            }
        }
    }
}
#endif

// --- Meters

TEST(Meters, StereoInterleavedMetersEvenAndOddSamples) {
    auto session = makeSession();
    auto input = TestBuffers::of<float>({{0.1f, -0.6f, -0.3f, 0.2f, 0.2f, 0.0f}}, 2);
    TestBuffers output({24}, 2);
    runCycle(session.get(), &input.list(), &output.list());
    const KVSoftwareLevels levels = readLevels(session.get());
    EXPECT_EQ(levels, (KVSoftwareLevels{0.3f, 0.6f, 0.3f, 0.6f, false}));
}

// In a mono stream each sample belongs to channel 0. Metering by even and odd position would put
// the -0.5 on the right.
TEST(Meters, MonoLeavesTheRightMeterAtZero) {
    auto session = makeSession({KVSampleFormat::float32, 1});
    auto input = TestBuffers::of<float>({{0.4f, -0.5f}}, 1);
    TestBuffers output({8}, 1);
    runCycle(session.get(), &input.list(), &output.list());
    EXPECT_EQ(readLevels(session.get()), (KVSoftwareLevels{0.5f, 0.0f, 0.5f, 0.0f, false}));
}

// In a planar stream the buffer index is the channel, so the 0.75 in the third buffer reaches
// neither meter although it is the loudest.
TEST(Meters, NonInterleavedMetersTheFirstTwoBuffers) {
    auto session = makeSession({KVSampleFormat::float32, 3, true});
    auto input = TestBuffers::of<float>({{0.25f}, {-0.5f}, {0.75f}}, 1);
    TestBuffers output({4, 4, 4}, 1);
    runCycle(session.get(), &input.list(), &output.list());
    EXPECT_EQ(readLevels(session.get()), (KVSoftwareLevels{0.25f, 0.5f, 0.25f, 0.5f, false}));
}

// Levels drop to 0 at once, while each peak is multiplied by 0.94. The hold counts frames and an
// empty list brings none, so it stays at 1000 and clipping still shows.
TEST(Meters, CallbackWithoutBuffersDecaysPeaksAndKeepsTheHold) {
    auto session = makeSession();
    session->levelL.store(0.5f);
    session->levelR.store(0.5f);
    session->peakL.store(1.0f);
    session->peakR.store(0.5f);
    session->clipHoldFrames.store(1000);
    platform::AudioBufferList empty{};
    runCycle(session.get(), &empty, &empty);
    EXPECT_EQ(readLevels(session.get()), (KVSoftwareLevels{0.0f, 0.0f, 0.94f, 0.5f * 0.94f, true}));
    EXPECT_EQ(session->clipHoldFrames.load(), 1000);
}

TEST(Meters, PeakDecaysByFactorPerCallback) {
    auto session = makeSession();
    session->peakL.store(1.0f);
    auto silence = TestBuffers::of<float>({std::vector<float>(1024, 0.0f)}, 2);
    TestBuffers output({4096}, 2);
    float expected = 1.0f;
    for (int k = 1; k <= 12; ++k) {
        runCycle(session.get(), &silence.list(), &output.list());
        expected *= 0.94f;
        EXPECT_FLOAT_EQ(readLevels(session.get()).peakL, expected) << k;
        EXPECT_EQ(readLevels(session.get()).peakL < 0.5f, k == 12) << k;
    }
}

// The hold is 0.6 times the sample rate and loses 512 frames with each quiet callback. At 48000 it
// starts at 28800: after 56 callbacks 128 frames remain and the flag is still on. At 44100 it
// starts at 26460, and 348 remain after 51.
TEST(Meters, ClippingHoldsForSixTenthsOfASecondOfFrames) {
    struct Case {
        double sampleRate;
        std::int32_t hold;
        int callbacksStillOn;  // of 512 frames each, after the clipped one
    };
    for (const Case& c : {Case{48000.0, 28800, 56}, Case{44100.0, 26460, 51}}) {
        auto session = makeSession({KVSampleFormat::float32, 2, false, c.sampleRate});
        std::vector<float> loud(1024, 0.0f);
        loud[10] = 1.5f;
        auto clippedInput = TestBuffers::of<float>({loud}, 2);
        auto quietInput = TestBuffers::of<float>({std::vector<float>(1024, 0.1f)}, 2);
        TestBuffers output({4096}, 2);
        runCycle(session.get(), &clippedInput.list(), &output.list());
        EXPECT_EQ(session->clipHoldFrames.load(), c.hold) << c.sampleRate;
        for (int k = 1; k <= c.callbacksStillOn; ++k) {
            runCycle(session.get(), &quietInput.list(), &output.list());
            ASSERT_TRUE(readLevels(session.get()).clipping) << c.sampleRate << " callback " << k;
        }
        // More frames pass than remain, so the counter must stop at 0 and not go negative.
        runCycle(session.get(), &quietInput.list(), &output.list());
        EXPECT_FALSE(readLevels(session.get()).clipping) << c.sampleRate;
        EXPECT_EQ(session->clipHoldFrames.load(), 0) << c.sampleRate;
    }
}

// For a rate of 1e12 the hold would be 6e11 frames, far beyond a 32-bit integer. Converting such a
// value, or infinity, is undefined, so it has to be limited to the maximum before the cast.
TEST(Meters, ClippingHoldSaturatesForAbsurdSampleRates) {
    for (double rate : {1e12, std::numeric_limits<double>::infinity()}) {
        auto session = makeSession({KVSampleFormat::float32, 1, false, rate});
        auto input = TestBuffers::of<float>({{4.0f}}, 1);
        TestBuffers output({4}, 1);
        runCycle(session.get(), &input.list(), &output.list());
        EXPECT_EQ(session->clipHoldFrames.load(), std::numeric_limits<std::int32_t>::max()) << rate;
    }
}

}  // namespace
}  // namespace kelvane::test
