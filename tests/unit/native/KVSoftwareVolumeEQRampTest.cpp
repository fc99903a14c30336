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
    float gain = 1.0f;  // the volume's
    bool eq = true;
};

// The left channel of a tone at -12 dBFS through `cycles` IO cycles, the profile (its MID
// band, 1 kHz) and the gain set before each cycle from `settingAt(cycle)`.
std::vector<float> play(double toneHz, int cycles, const std::function<Setting(int)>& settingAt) {
    auto session = makeSession();
    return testing::playToneInCycles(session.get(), toneHz, kRate, kFrames, cycles, [&](int c) {
        const Setting setting = settingAt(c);
        KVSoftwareEQProfile profile = flatProfile(setting.eq, setting.preampDB);
        profile.bands[2].gainDB = setting.gainDB;
        KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
        KVSoftwareVolumeSessionSetGain(session.get(), setting.gain);
    });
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

float dragged(int c, float from, float perCycle, float to) {
    const float value = from + perCycle * static_cast<float>(c < 20 ? 0 : c - 20);
    return perCycle < 0.0f ? std::max(value, to) : std::min(value, to);
}

// Switched at once between two cycles, these changes ring above 8 kHz on a -12 dBFS tone
// at about -63, -49, -85 and -40 dBFS (the band and preamp cases) and -48, -79 and -45
// dBFS (the volume cases): an audible click on each jump, a zipper under a drag. Reached
// step by step, or for the volume frame by frame, within the cycle they stay far below.
TEST(EQRamp, ChangesBetweenCyclesDoNotClick) {
    struct Case {
        std::string name;
        std::function<Setting(int)> settingAt;
        double atMostDBFS;
    };
    const std::vector<Case> cases{
        {"a band jumps from 0 to +12",
         [](int c) {
             return Setting{c < 50 ? 0.0f : 12.0f, 0.0f};
         },
         -68.0},
        {"a band jumps from +12 to -12",
         [](int c) {
             return Setting{c < 50 ? 12.0f : -12.0f, 0.0f};
         },
         -78.0},
        {"a drag in half-decibel steps, one per cycle",
         [](int c) {
             return Setting{dragged(c, 0.0f, 0.5f, 12.0f), 0.0f};
         },
         -95.0},
        {"the preamp jumps from -12 to +6",
         [](int c) {
             return Setting{0.0f, c < 50 ? -12.0f : 6.0f};
         },
         -50.0},
        {"the volume jumps from full to a quarter",
         [](int c) {
             return Setting{0.0f, 0.0f, c < 50 ? 1.0f : 0.25f};
         },
         -90.0},
        {"the volume dragged down 2 percent a cycle, equalizer off",
         [](int c) {
             return Setting{0.0f, 0.0f, dragged(c, 1.0f, -0.02f, 0.2f), false};
         },
         -120.0},
        {"muted at once under a boosted band",
         [](int c) {
             return Setting{6.0f, -6.0f, c < 50 ? 1.0f : 0.0f};
         },
         -85.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LE(transientPeak(play(1000.0, 100, c.settingAt)), c.atMostDBFS);
    }
}

TEST(EQRamp, TheChangeArrivesInFullWithinItsCycle) {
    // Measured on the band's own frequency over the cycles after the change.
    struct Case {
        std::string name;
        Setting before;
        Setting after;
        double changeDB;
    };
    const std::vector<Case> cases{
        {"a band raised by 12 dB", {0.0f, 0.0f}, {12.0f, 0.0f}, 12.0},
        {"the volume halved", {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.5f}, 20.0 * std::log10(0.5)},
        {"the volume halved, equalizer off",
         {0.0f, 0.0f, 1.0f, false},
         {0.0f, 0.0f, 0.5f, false},
         20.0 * std::log10(0.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto samples = play(1000.0, 40, [&c](int cycle) { return cycle < 20 ? c.before : c.after; });
        const double before = rmsDB(samples, 10 * kFrames, 20 * kFrames);
        const double after = rmsDB(samples, 22 * kFrames, 40 * kFrames);
        EXPECT_NEAR(after - before, c.changeDB, 0.05);
    }
}

TEST(EQRamp, AProfileAndGainSetAgainUnchangedLeaveTheOutputBitForBit) {
    for (const bool eq : {true, false}) {
        SCOPED_TRACE(eq ? "equalizer on" : "equalizer off");
        const auto once = play(440.0, 12, [eq](int) { return Setting{6.0f, -3.0f, 0.6f, eq}; });
        auto session = makeSession({.gain = 0.6f});
        KVSoftwareEQProfile profile = flatProfile(eq, -3.0f);
        profile.bands[2].gainDB = 6.0f;
        KVSoftwareVolumeSessionSetEQProfile(session.get(), &profile);
        // play() sets the same profile and gain before every cycle; a session told once must match it.
        EXPECT_EQ(testing::playToneInCycles(session.get(), 440.0, kRate, kFrames, 12, {}), once);
    }
}

}  // namespace
}  // namespace kelvane::test
