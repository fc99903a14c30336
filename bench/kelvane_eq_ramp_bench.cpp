// How much a band change clicks: a 1 kHz (or 60 Hz) tone at -12 dBFS through the
// software volume IO callback in 10 ms cycles while one band moves, and the peak of
// what an 8th-order high-pass at 8 kHz leaves of the output. A steady tone leaves
// nothing there, so what remains is the broadband transient of each change. Printed
// as counters (dBFS); the timed part is one cycle with a design change in it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "fixtures/BroadbandTransient.h"
#include "native/KVSoftwareVolumeIOProc.h"
#include "native/KVSoftwareVolumeSession.h"

namespace platform = kelvane::platform;

namespace {

constexpr std::uint32_t kFrames = 480;
constexpr int kCycles = 100;
constexpr double kRate = 48000.0;

KVSoftwareEQProfile profileWith(std::uint32_t band, float gainDB, float preampDB = 0.0f) {
    KVSoftwareEQProfile profile{};
    profile.enabled = true;
    profile.preampDB = preampDB;
    profile.bandCount = 5;
    const float frequencies[5] = {60.0f, 250.0f, 1000.0f, 4000.0f, 12000.0f};
    for (std::uint32_t k = 0; k < 5; ++k) profile.bands[k] = {frequencies[k], 0.0f};
    profile.bands[band].gainDB = gainDB;
    return profile;
}

// The high-passed peak in dBFS over the last 90 cycles.
double transientPeak(double toneHz, std::uint32_t band, const std::function<float(int)>& gainAt,
                     const std::function<float(int)>& preampAt = [](int) { return 0.0f; }) {
    KVSoftwareVolumeSession* session = KVSoftwareVolumeSessionAllocate(1.0f);
    session->channelCount = 2;
    session->sampleRate = kRate;
    std::vector<float> in(kFrames * 2), out(kFrames * 2), left;
    std::int64_t n = 0;
    for (int c = 0; c < kCycles; ++c) {
        const KVSoftwareEQProfile profile = profileWith(band, gainAt(c), preampAt(c));
        KVSoftwareVolumeSessionSetEQProfile(session, &profile);
        for (std::uint32_t i = 0; i < kFrames; ++i, ++n) {
            const auto v = static_cast<float>(0.25 * std::sin(2.0 * M_PI * toneHz * static_cast<double>(n) / kRate));
            in[2 * i] = v;
            in[2 * i + 1] = v;
        }
        platform::AudioBuffer input{2, kFrames * 8, in.data()};
        platform::AudioBuffer output{2, kFrames * 8, out.data()};
        platform::AudioBufferList inputs{1, &input};
        platform::AudioBufferList outputs{1, &output};
        KVSoftwareVolumeIOProc(0, nullptr, &inputs, nullptr, &outputs, nullptr, session);
        for (std::uint32_t i = 0; i < kFrames; ++i) left.push_back(out[2 * i]);
    }
    KVSoftwareVolumeSessionFree(session);
    return kelvane::testing::broadbandTransientDBFS(left, kRate, 10 * kFrames);
}

float drag(int cycle) {
    return cycle < 20 ? 0.0f : std::min(12.0f, 0.5f * static_cast<float>(cycle - 20));
}

void BM_BandChangeTransients(benchmark::State& state) {
    KVSoftwareVolumeSession* session = KVSoftwareVolumeSessionAllocate(1.0f);
    session->channelCount = 2;
    std::vector<float> in(kFrames * 2, 0.1f), out(kFrames * 2);
    platform::AudioBuffer input{2, kFrames * 8, in.data()};
    platform::AudioBuffer output{2, kFrames * 8, out.data()};
    platform::AudioBufferList inputs{1, &input};
    platform::AudioBufferList outputs{1, &output};
    float gain = 0.0f;
    for (auto _ : state) {
        gain = gain == 0.0f ? 6.0f : 0.0f;
        const KVSoftwareEQProfile profile = profileWith(2, gain);
        KVSoftwareVolumeSessionSetEQProfile(session, &profile);
        KVSoftwareVolumeIOProc(0, nullptr, &inputs, nullptr, &outputs, nullptr, session);
        benchmark::DoNotOptimize(out.data());
    }
    KVSoftwareVolumeSessionFree(session);
    state.counters["steady_1k_dBFS"] = transientPeak(1000, 2, [](int) { return 12.0f; });
    state.counters["drag_1k_half_dB_per_cycle_dBFS"] = transientPeak(1000, 2, drag);
    state.counters["jump_1k_0_to_12_dBFS"] = transientPeak(1000, 2, [](int c) { return c < 50 ? 0.0f : 12.0f; });
    state.counters["jump_1k_12_to_minus12_dBFS"] =
        transientPeak(1000, 2, [](int c) { return c < 50 ? 12.0f : -12.0f; });
    state.counters["jump_60Hz_minus12_to_12_dBFS"] =
        transientPeak(60, 0, [](int c) { return c < 50 ? -12.0f : 12.0f; });
    state.counters["preamp_jump_minus12_to_6_dBFS"] =
        transientPeak(1000, 2, [](int) { return 0.0f; }, [](int c) { return c < 50 ? -12.0f : 6.0f; });
}
BENCHMARK(BM_BandChangeTransients);

} // namespace
