#include "native/KVSoftwareVolumeIOProc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "native/KVSoftwareVolumeSession.h"
#include "unit/native/TestSession.h"

namespace kelvane::test {
namespace {

constexpr std::uint32_t kFrames = 480;  // 10 ms cycles
constexpr double kRate = 48000.0;

// Butterworth high-pass, run in double: four in a row leave nothing of a steady
// tone an octave or more below the cut-off, so what passes is the broadband
// transient a change rings with.
struct HighPass {
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    explicit HighPass(double cutoff) {
        const double w = 2.0 * M_PI * cutoff / kRate;
        const double alpha = std::sin(w) / (2.0 * M_SQRT1_2);
        const double a0 = 1.0 + alpha;
        b0 = (1.0 + std::cos(w)) / 2.0 / a0;
        b1 = -(1.0 + std::cos(w)) / a0;
        b2 = b0;
        a1 = -2.0 * std::cos(w) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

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
    HighPass filters[4] = {HighPass(8000), HighPass(8000), HighPass(8000), HighPass(8000)};
    double peak = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double h = samples[i];
        for (auto& f : filters) h = f.run(h);
        if (i >= 10 * kFrames) peak = std::max(peak, std::fabs(h));
    }
    return 20.0 * std::log10(peak + 1e-12);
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
