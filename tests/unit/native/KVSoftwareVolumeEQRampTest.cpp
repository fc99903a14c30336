#include "native/KVSoftwareVolumeIOProc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/BroadbandTransient.h"
#include "native/KVSoftwareVolumeSession.h"
#include "unit/native/TestSession.h"

namespace kelvane::test {
namespace {

constexpr std::uint32_t kFrames = 480;  // 10 ms cycles
constexpr double kRate = 48000.0;

struct Setting {
    float gainDB;
    float preampDB;
};

// The left channel of a tone at -12 dBFS through `cycles` IO cycles, the profile
// set before each cycle from `settingAt(cycle)` on the MID band (1 kHz).
std::vector<float> play(double toneHz, int cycles, const std::function<Setting(int)>& settingAt) {
    auto session = makeSession();
    std::vector<float> in(kFrames * 2), out(kFrames * 2), left;
    std::int64_t n = 0;
    for (int c = 0; c < cycles; ++c) {
        const Setting setting = settingAt(c);
        KVSoftwareEQProfile profile = flatProfile(true, setting.preampDB);
        profile.bands[2].gainDB = setting.gainDB;
        KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
        for (std::uint32_t i = 0; i < kFrames; ++i, ++n) {
            const auto v = static_cast<float>(0.25 * std::sin(2.0 * M_PI * toneHz * static_cast<double>(n) / kRate));
            in[2 * i] = v;
            in[2 * i + 1] = v;
        }
        platform::AudioBuffer input{2, kFrames * 8, in.data()};
        platform::AudioBuffer output{2, kFrames * 8, out.data()};
        platform::AudioBufferList inputs{1, &input};
        platform::AudioBufferList outputs{1, &output};
        KVSoftwareVolumeIOProc(0, nullptr, &inputs, nullptr, &outputs, nullptr, session.get());
        for (std::uint32_t i = 0; i < kFrames; ++i) left.push_back(out[2 * i]);
    }
    return left;
}

// dBFS of the loudest transient above 8 kHz after the first 100 ms.
double transientPeak(const std::vector<float>& samples) {
    return testing::broadbandTransientDBFS(samples, kRate, 10 * kFrames);
}

double rmsDB(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * static_cast<double>(samples[i]);
    return 10.0 * std::log10(sum / static_cast<double>(to - from));
}

// Switched at once between two cycles, these changes ring at about -63, -49, -85
// and -40 dBFS above 8 kHz on a -12 dBFS tone: an audible click on each jump. Reached
// step by step within the cycle they stay far below.
TEST(EQRamp, BandAndPreampChangesDoNotClick) {
    struct Case {
        std::string name;
        std::function<Setting(int)> settingAt;
        double atMostDBFS;
    };
    const std::vector<Case> cases{
        {"a band jumps from 0 to +12", [](int c) { return Setting{c < 50 ? 0.0f : 12.0f, 0.0f}; }, -68.0},
        {"a band jumps from +12 to -12", [](int c) { return Setting{c < 50 ? 12.0f : -12.0f, 0.0f}; }, -78.0},
        {"a drag in half-decibel steps, one per cycle",
         [](int c) { return Setting{c < 20 ? 0.0f : std::min(12.0f, 0.5f * static_cast<float>(c - 20)), 0.0f}; },
         -95.0},
        {"the preamp jumps from -12 to +6", [](int c) { return Setting{0.0f, c < 50 ? -12.0f : 6.0f}; }, -50.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LE(transientPeak(play(1000.0, 100, c.settingAt)), c.atMostDBFS);
    }
}

TEST(EQRamp, TheChangeArrivesInFullWithinItsCycle) {
    // 12 dB on the band's own frequency, measured over the cycles after the change.
    const auto samples = play(1000.0, 40, [](int c) { return Setting{c < 20 ? 0.0f : 12.0f, 0.0f}; });
    const double before = rmsDB(samples, 10 * kFrames, 20 * kFrames);
    const double after = rmsDB(samples, 22 * kFrames, 40 * kFrames);
    EXPECT_NEAR(after - before, 12.0, 0.05);
}

TEST(EQRamp, AProfileSetAgainUnchangedLeavesTheOutputBitForBit) {
    const auto once = play(440.0, 12, [](int) { return Setting{6.0f, -3.0f}; });
    auto session = makeSession();
    KVSoftwareEQProfile profile = flatProfile(true, -3.0f);
    profile.bands[2].gainDB = 6.0f;
    KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
    // play() sets the same profile before every cycle; a session told once must match it.
    std::vector<float> in(kFrames * 2), out(kFrames * 2), left;
    std::int64_t n = 0;
    for (int c = 0; c < 12; ++c) {
        for (std::uint32_t i = 0; i < kFrames; ++i, ++n) {
            const auto v = static_cast<float>(0.25 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(n) / kRate));
            in[2 * i] = v;
            in[2 * i + 1] = v;
        }
        platform::AudioBuffer input{2, kFrames * 8, in.data()};
        platform::AudioBuffer output{2, kFrames * 8, out.data()};
        platform::AudioBufferList inputs{1, &input};
        platform::AudioBufferList outputs{1, &output};
        KVSoftwareVolumeIOProc(0, nullptr, &inputs, nullptr, &outputs, nullptr, session.get());
        for (std::uint32_t i = 0; i < kFrames; ++i) left.push_back(out[2 * i]);
    }
    EXPECT_EQ(left, once);
}

} // namespace
} // namespace kelvane::test
