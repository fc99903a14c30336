/*
 * Checks the control side of a software volume session: the values it starts with, how it adopts a
 * stream format, how gain and EQ profiles are limited, and how levels are read. A profile goes in
 * through KVSoftwareVolumeSessionSetEQProfile and comes back out as one coefficient set per band,
 * which is compared by equality with a reference design. Two places go further and push samples
 * through KVSoftwareVolumeIOProc, so the stored design is also checked by what it does to audio.
 * Each test builds its own sessions, so tests share no state.
 */
#include "native/KVSoftwareVolumeSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "native/KVSoftwareVolumeIOProc.h"
#include "unit/native/ReferenceProcessor.h"
#include "unit/native/TestBuffers.h"
#include "unit/native/TestSession.h"

namespace kelvane::test {
namespace {

// NaN makes ordinary comparisons false, so it can slip through a plain min/max clamp. The NaN rows
// below pin down a defined result instead.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The fields are filled by position, so this order has to match the declaration order in
// KVBiquadCoefficients.
KVBiquadCoefficients asCoefficients(const ReferenceBiquad& r) { return {r.b0, r.b1, r.b2, r.a1, r.a2}; }

// Changes the band at index 2 and leaves the rest of the flat profile as it is, which is why
// callers read back coefficient slot 2.
KVSoftwareEQProfile profileWithBand(float frequencyHz, float gainDB) {
    KVSoftwareEQProfile profile = flatProfile();
    profile.bands[2] = {frequencyHz, gainDB};
    return profile;
}

TEST(SessionRecord, StartsWithTheDocumentedValues) {
    // A requested gain of 1.7 must come out as 1.0, while 0.25 is in range and is kept unchanged.
    auto session = makeSession({KVSampleFormat::float32, 2, false, 48000.0, 1.7f});
    UniqueSession fresh(KVSoftwareVolumeSessionAllocate(0.25f));
    EXPECT_EQ(session->gain.load(), 1.0f);
    EXPECT_EQ(fresh->gain.load(), 0.25f);
    EXPECT_EQ(fresh->preampGain.load(), 1.0f);
    EXPECT_FALSE(fresh->eqEnabled.load());
    EXPECT_EQ(fresh->tapID, 0u);
    EXPECT_EQ(fresh->aggregateDeviceID, 0u);
    EXPECT_EQ(fresh->ioProcID, nullptr);
    EXPECT_EQ(fresh->sampleRate, 48000.0);
    EXPECT_EQ(fresh->channelCount, 2u);
    EXPECT_FALSE(fresh->nonInterleaved);
    EXPECT_EQ(fresh->sampleFormat, KVSampleFormat::float32);
    // With no profile set yet, all five slots must already hold the identity filter.
    for (std::uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(KVSoftwareVolumeSessionActiveCoefficients(fresh.get(), k), KVBiquadIdentity) << k;
    }
    EXPECT_EQ(fresh->clipHoldFrames.load(), 0);
}

TEST(SessionRecord, TakesTheTappedStreamsParameters) {
    struct Case {
        double rate;
        std::uint32_t channels;
        std::uint32_t flags;
        double expectedRate;
        std::uint32_t expectedChannels;
        bool expectedPlanar;
    };
    // A rate of zero, below zero or NaN falls back to 48000, and zero channels fall back to 2, the
    // same values a new session starts with. The planar result follows the non-interleaved flag
    // alone.
    const Case cases[] = {
        {44100.0, 6, platform::kAudioFormatFlagIsFloat, 44100.0, 6, false},
        {0.0, 0, platform::kAudioFormatFlagIsFloat | platform::kAudioFormatFlagIsNonInterleaved, 48000.0, 2, true},
        {-1.0, 1, platform::kAudioFormatFlagIsSignedInteger, 48000.0, 1, false},
        {std::numeric_limits<double>::quiet_NaN(), 2, 0, 48000.0, 2, false},
    };
    for (const Case& c : cases) {
        UniqueSession session(KVSoftwareVolumeSessionAllocate(1.0f));
        platform::AudioStreamDescription description;
        description.mSampleRate = c.rate;
        description.mChannelsPerFrame = c.channels;
        description.mFormatFlags = c.flags;
        // The sample format comes from this argument and not from the flags: rows with the float
        // flag still expect int16.
        KVSoftwareVolumeSessionApplyStreamDescription(session.get(), description, KVSampleFormat::int16);
        EXPECT_EQ(session->sampleRate, c.expectedRate) << c.rate;
        EXPECT_EQ(session->channelCount, c.expectedChannels) << c.rate;
        EXPECT_EQ(session->nonInterleaved, c.expectedPlanar) << c.rate;
        EXPECT_EQ(session->sampleFormat, KVSampleFormat::int16) << c.rate;
    }
}

TEST(SetGain, StoresTheClampedGain) {
    struct Case {
        float gain;
        float stored;
    };
    // Gain is held to 0..1, so 1.5 becomes 1 and -0.2 becomes 0. NaN becomes 0, giving silence
    // rather than NaN samples.
    for (const Case& c : {Case{0.4f, 0.4f}, Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{nan, 0.0f}}) {
        auto session = makeSession();
        KVSoftwareVolumeSessionSetGain(session.get(), c.gain);
        EXPECT_EQ(session->gain.load(), c.stored) << c.gain;
    }
    // There is nothing to assert here; the call passes by returning.
    KVSoftwareVolumeSessionSetGain(nullptr, 0.5f);
}

TEST(SetEQProfile, DesignsEachBandAsAPeakingFilter) {
    // The same band needs different coefficients at each rate, so this shows that the design uses
    // the session's own rate. All frequencies stay below half of even the lowest rate (22050 Hz)
    // and all gains lie within 12 dB, so no clamping takes part.
    for (double rate : {48000.0, 44100.0, 96000.0}) {
        auto session = makeSession({KVSampleFormat::float32, 2, false, rate});
        KVSoftwareEQProfile profile{};
        profile.enabled = true;
        profile.bandCount = 5;
        profile.bands[0] = {60.0f, 6.0f};
        profile.bands[1] = {250.0f, -4.5f};
        profile.bands[2] = {1000.0f, 0.5f};
        profile.bands[3] = {4000.0f, 11.0f};
        profile.bands[4] = {12000.0f, -12.0f};
        KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
        EXPECT_TRUE(session->eqEnabled.load());
        for (std::uint32_t k = 0; k < 5; ++k) {
            EXPECT_EQ(KVSoftwareVolumeSessionActiveCoefficients(session.get(), k),
                      asCoefficients(referencePeakingBand(static_cast<float>(rate), profile.bands[k].frequencyHz,
                                                          profile.bands[k].gainDB)))
                << rate << " band " << k;
        }
    }
}

TEST(SetEQProfile, ClampsOrDropsBandsOutsideTheirRange) {
    struct Case {
        const char* name;
        float frequencyHz;
        float gainDB;
        float designedFrequency;  // 0: identity
        float designedGain;
    };
    // At 48000 Hz the highest usable frequency is one hertz below half the rate: 24000 - 1 =
    // 23999. Gains under 0.001 dB in size count as flat, while 0.001 itself is still designed. A
    // frequency that is not positive, or a NaN in either field, turns the band into identity.
    const Case cases[] = {
        {"gain above +12", 1000.0f, 20.0f, 1000.0f, 12.0f},
        {"gain below -12", 1000.0f, -30.0f, 1000.0f, -12.0f},
        {"frequency above half the rate", 30000.0f, 3.0f, 23999.0f, 3.0f},
        {"tiny positive gain", 1000.0f, 0.0009f, 0.0f, 0.0f},
        {"tiny negative gain", 1000.0f, -0.0009f, 0.0f, 0.0f},
        {"smallest designed gain", 1000.0f, 0.001f, 1000.0f, 0.001f},
        {"zero frequency", 0.0f, 6.0f, 0.0f, 0.0f},
        {"negative frequency", -100.0f, 6.0f, 0.0f, 0.0f},
        {"NaN frequency", nan, 6.0f, 0.0f, 0.0f},
        {"NaN gain", 1000.0f, nan, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        auto session = makeSession();
        const KVSoftwareEQProfile profile = profileWithBand(c.frequencyHz, c.gainDB);
        KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
        const KVBiquadCoefficients expected =
            c.designedFrequency == 0.0f
                ? KVBiquadIdentity
                : asCoefficients(referencePeakingBand(48000.0f, c.designedFrequency, c.designedGain));
        EXPECT_EQ(KVSoftwareVolumeSessionActiveCoefficients(session.get(), 2), expected) << c.name;
    }
}

TEST(SetEQProfile, OnlyTheFirstBandCountBandsAreDesigned) {
    struct Case {
        std::uint32_t bandCount;
        std::uint32_t designed;
    };
    // A count of 9 exceeds the five bands and must act as 5.
    for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{5, 5}, Case{9, 5}}) {
        auto session = makeSession();
        KVSoftwareEQProfile profile{};
        profile.enabled = true;
        profile.bandCount = c.bandCount;
        // Bands past the count get a real boost too, so designing one by mistake would show up as
        // a non-identity slot.
        for (auto& band : profile.bands) band = {1000.0f, 6.0f};
        KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
        for (std::uint32_t k = 0; k < 5; ++k) {
            // Tests both directions at once: with a count of 3, slots 0 to 2 must differ from
            // identity and slots 3 and 4 must equal it.
            EXPECT_EQ(KVSoftwareVolumeSessionActiveCoefficients(session.get(), k) == KVBiquadIdentity, k >= c.designed)
                << "bandCount " << c.bandCount << " band " << k;
        }
    }
}

TEST(SetEQProfile, PreampIsClampedToPlusSixDecibels) {
    struct Case {
        float preampDB;
        float expectedDB;
    };
    // The lower limit is -12 dB, so -20 gives a factor of about 0.251, and 10 is cut to 6 dB,
    // about 1.995. NaN counts as 0 dB, a factor of 1.
    for (const Case& c :
         {Case{0.0f, 0.0f}, Case{3.0f, 3.0f}, Case{10.0f, 6.0f}, Case{-20.0f, -12.0f}, Case{nan, 0.0f}}) {
        auto session = makeSession();
        // The profile is disabled, yet its preamp must still be stored.
        const KVSoftwareEQProfile profile = flatProfile(false, c.preampDB);
        KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
        EXPECT_EQ(session->preampGain.load(), std::pow(10.0f, c.expectedDB / 20.0f)) << c.preampDB;
        EXPECT_FALSE(session->eqEnabled.load());
    }
}

TEST(SetEQProfile, EachProfileReplacesTheOneBefore) {
    auto session = makeSession();
    // One session takes all five gains in turn. The 0 dB step after 9 dB must bring back identity,
    // not keep the earlier boost.
    for (float gainDB : {6.0f, -3.0f, 9.0f, 0.0f, 2.0f}) {
        const KVSoftwareEQProfile profile = profileWithBand(1000.0f, gainDB);
        KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
        const KVBiquadCoefficients expected =
            gainDB == 0.0f ? KVBiquadIdentity : asCoefficients(referencePeakingBand(48000.0f, 1000.0f, gainDB));
        EXPECT_EQ(KVSoftwareVolumeSessionActiveCoefficients(session.get(), 2), expected) << gainDB;
        // And the callback runs that design: one sample through fresh histories.
        auto input = TestBuffers::of<float>({{0.5f}}, 1);
        auto output = TestBuffers::of<float>({{0.0f}}, 1);
        // Matches the session to the one-sample mono buffers.
        session->channelCount = 1;
        KVSoftwareVolumeIOProc(0, nullptr, &input.list(), nullptr, &output.list(), nullptr, session.get());
        // With empty histories the first output is just b0 times the input; the b1 term multiplies
        // zero.
        EXPECT_EQ(output.samples<float>(0)[0], std::fma(expected.b0, 0.5f, expected.b1 * 0.0f)) << gainDB;
        // The call above left its sample in channel 0's histories, which would leak into the next
        // gain's result.
        for (auto& band : session->filterState[0]) band = {};
    }
}

TEST(SetEQProfile, LeavesFilterHistoriesAlone) {
    auto session = makeSession();
    session->filterState[3][1] = {0.1f, 0.2f, 0.3f, 0.4f};
    const KVSoftwareEQProfile profile = profileWithBand(1000.0f, 6.0f);
    KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
    // Setting a profile twice must still keep the histories; clearing them during playback would
    // cause a jump in the signal.
    KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
    EXPECT_EQ(session->filterState[3][1].x1, 0.1f);
    EXPECT_EQ(session->filterState[3][1].y2, 0.4f);
}

TEST(SetEQProfile, NullArgumentsAreIgnored) {
    auto session = makeSession();
    const KVSoftwareEQProfile profile = profileWithBand(1000.0f, 6.0f);
    KVSoftwareVolumeSessionSetEQProfile(nullptr, &profile);
    KVSoftwareVolumeSessionSetEQProfile(session.get(), nullptr);
    // A null profile leaves the current coefficients in place.
    EXPECT_EQ(KVSoftwareVolumeSessionActiveCoefficients(session.get(), 2), KVBiquadIdentity);
}

// Steady-state gain of a sine through the whole callback, in dB.
double measuredGainDB(const KVSoftwareEQProfile& profile, double frequencyHz) {
    // Mono at unity gain, so the measured change comes from the profile.
    auto session = makeSession({KVSampleFormat::float32, 1, false, 48000.0, 1.0f});
    KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
    const std::uint32_t frames = 512;
    double inputEnergy = 0.0, outputEnergy = 0.0;
    // Runs on across buffers to keep the sine's phase continuous; restarting it per buffer would
    // add jumps that spread energy to other frequencies.
    std::uint64_t t = 0;
    // 94 buffers of 512 frames are 48128 frames, about one second at 48000 Hz.
    for (int cycle = 0; cycle < 94 * 2; ++cycle) {  // two seconds
        std::vector<float> sine(frames);
        // An amplitude of 0.25 leaves headroom: a 6 dB boost reaches about 0.5, well below full
        // scale.
        for (float& s : sine)
            s = static_cast<float>(0.25 * std::sin(2.0 * M_PI * frequencyHz * static_cast<double>(t++) / 48000.0));
        auto input = TestBuffers::of<float>({sine}, 1);
        TestBuffers output({frames * 4}, 1);
        KVSoftwareVolumeIOProc(0, nullptr, &input.list(), nullptr, &output.list(), nullptr, session.get());
        if (cycle < 94) continue;  // let the filters settle
        const std::vector<float> processed = output.samples<float>(0);
        for (std::uint32_t j = 0; j < frames; ++j) {
            const auto x = static_cast<double>(sine[j]);
            const auto y = static_cast<double>(processed[j]);
            inputEnergy += x * x;
            outputEnergy += y * y;
        }
    }
    // Energies are squared amplitudes, hence the factor 10 and not 20: doubled amplitude gives a
    // ratio of 4, or 6.02 dB.
    return 10.0 * std::log10(outputEnergy / inputEnergy);
}

TEST(FrequencyResponse, BoostsTheBandCentreAndSparesTwoOctavesAway) {
    const KVSoftwareEQProfile profile = profileWithBand(1000.0f, 6.0f);
    EXPECT_NEAR(measuredGainDB(profile, 1000.0), 6.0, 0.1);
    EXPECT_LT(std::fabs(measuredGainDB(profile, 250.0)), 0.5);
    EXPECT_LT(std::fabs(measuredGainDB(profile, 4000.0)), 0.5);
    const KVSoftwareEQProfile cut = profileWithBand(4000.0f, -6.0f);
    EXPECT_NEAR(measuredGainDB(cut, 4000.0), -6.0, 0.1);
}

TEST(ReadLevels, CopiesTheMetersAndDerivesClipping) {
    auto session = makeSession();
    // Four different values, so swapped channels or a level mixed up with a peak would be noticed.
    session->levelL.store(0.1f);
    session->levelR.store(0.2f);
    session->peakL.store(0.3f);
    session->peakR.store(0.4f);
    // A hold of 1 is the smallest that still reports clipping; 28800 frames last 0.6 seconds at
    // 48000 Hz.
    for (std::int32_t hold : {0, 1, 28800}) {
        session->clipHoldFrames.store(hold);
        KVSoftwareLevels levels{};
        KVSoftwareVolumeSessionReadLevels(session.get(), &levels);
        EXPECT_EQ(levels, (KVSoftwareLevels{0.1f, 0.2f, 0.3f, 0.4f, hold > 0})) << hold;
        // Reading must not use up the hold, so repeated reads agree.
        EXPECT_EQ(session->clipHoldFrames.load(), hold);
    }
}

TEST(ReadLevels, NullSessionReadsSilenceAndNullOutputIsIgnored) {
    // Starts from non-zero values, so the silence has to be written by the call.
    KVSoftwareLevels levels{0.5f, 0.5f, 0.5f, 0.5f, true};
    KVSoftwareVolumeSessionReadLevels(nullptr, &levels);
    EXPECT_EQ(levels, (KVSoftwareLevels{0.0f, 0.0f, 0.0f, 0.0f, false}));
    auto session = makeSession();
    KVSoftwareVolumeSessionReadLevels(session.get(), nullptr);
}

}  // namespace
}  // namespace kelvane::test
