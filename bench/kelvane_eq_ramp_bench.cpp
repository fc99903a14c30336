// How much a band or volume change clicks: a 1 kHz (or 60 Hz) tone at -12 dBFS through the
// software volume IO callback in 10 ms cycles while one band or the volume moves, and the peak of
// what an 8th-order high-pass at 8 kHz leaves of the output. A steady tone leaves
// nothing there, so what remains is the broadband transient of each change. Printed
// as counters (dBFS); the timed part is one cycle with a design change in it.

#include <benchmark/benchmark.h>

#include <algorithm>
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
double transientPeak(
    double toneHz, std::uint32_t band, const std::function<float(int)>& gainAt,
    const std::function<float(int)>& preampAt = [](int) { return 0.0f; },
    const std::function<float(int)>& volumeAt = [](int) { return 1.0f; }, bool eq = true) {
    KVSoftwareVolumeSession* session = KVSoftwareVolumeSessionAllocate(1.0f);
    session->channelCount = 2;
    session->sampleRate = kRate;
    const std::vector<float> left =
        kelvane::testing::playToneInCycles(session, toneHz, kRate, kFrames, kCycles, [&](int c) {
            KVSoftwareEQProfile profile = profileWith(band, gainAt(c), preampAt(c));
            profile.enabled = eq;
            KVSoftwareVolumeSessionSetEQProfile(session, &profile);
            KVSoftwareVolumeSessionSetGain(session, volumeAt(c));
        });
    KVSoftwareVolumeSessionFree(session);
    return kelvane::testing::broadbandTransientDBFS(left, kRate, 10 * kFrames);
}

// One stereo cycle of constant samples, run again and again: the timed part.
struct RepeatedCycle {
    std::vector<float> in = std::vector<float>(kFrames * 2, 0.1f);
    std::vector<float> out = std::vector<float>(kFrames * 2);

    void run(KVSoftwareVolumeSession* session) {
        platform::AudioBuffer input{2, kFrames * 8, in.data()};
        platform::AudioBuffer output{2, kFrames * 8, out.data()};
        platform::AudioBufferList inputs{1, &input};
        platform::AudioBufferList outputs{1, &output};
        KVSoftwareVolumeIOProc(0, nullptr, &inputs, nullptr, &outputs, nullptr, session);
        benchmark::DoNotOptimize(out.data());
    }
};

float drag(int cycle) { return cycle < 20 ? 0.0f : std::min(12.0f, 0.5f * static_cast<float>(cycle - 20)); }

void BM_BandChangeTransients(benchmark::State& state) {
    KVSoftwareVolumeSession* session = KVSoftwareVolumeSessionAllocate(1.0f);
    session->channelCount = 2;
    RepeatedCycle cycle;
    float gain = 0.0f;
    for (auto _ : state) {
        gain = gain == 0.0f ? 6.0f : 0.0f;
        const KVSoftwareEQProfile profile = profileWith(2, gain);
        KVSoftwareVolumeSessionSetEQProfile(session, &profile);
        cycle.run(session);
    }
    KVSoftwareVolumeSessionFree(session);
    state.counters["steady_1k_dBFS"] = transientPeak(1000, 2, [](int) { return 12.0f; });
    state.counters["drag_1k_half_dB_per_cycle_dBFS"] = transientPeak(1000, 2, drag);
    state.counters["jump_1k_0_to_12_dBFS"] = transientPeak(1000, 2, [](int c) { return c < 50 ? 0.0f : 12.0f; });
    state.counters["jump_1k_12_to_minus12_dBFS"] =
        transientPeak(1000, 2, [](int c) { return c < 50 ? 12.0f : -12.0f; });
    state.counters["jump_60Hz_minus12_to_12_dBFS"] =
        transientPeak(60, 0, [](int c) { return c < 50 ? -12.0f : 12.0f; });
    state.counters["preamp_jump_minus12_to_6_dBFS"] = transientPeak(
        1000, 2, [](int) { return 0.0f; }, [](int c) { return c < 50 ? -12.0f : 6.0f; });
    const auto flat = [](int) { return 0.0f; };
    state.counters["volume_jump_100_to_25_dBFS"] =
        transientPeak(1000, 2, flat, flat, [](int c) { return c < 50 ? 1.0f : 0.25f; });
    state.counters["volume_drag_2_percent_per_cycle_eq_off_dBFS"] = transientPeak(
        1000, 2, flat, flat,
        [](int c) { return c < 20 ? 1.0f : std::max(0.2f, 1.0f - 0.02f * static_cast<float>(c - 20)); }, false);
    state.counters["mute_at_once_dBFS"] =
        transientPeak(1000, 2, flat, flat, [](int c) { return c < 50 ? 1.0f : 0.0f; });
}
BENCHMARK(BM_BandChangeTransients);

// One cycle with the equalizer on (Arg 1) or off (Arg 0), the volume changing before each
// cycle: what a dial drag costs the IO callback. BM_SteadyCycle is the same without change.
void volumeCycles(benchmark::State& state, bool changing) {
    KVSoftwareVolumeSession* session = KVSoftwareVolumeSessionAllocate(1.0f);
    session->channelCount = 2;
    KVSoftwareEQProfile profile = profileWith(2, 6.0f);
    profile.enabled = state.range(0) != 0;
    KVSoftwareVolumeSessionSetEQProfile(session, &profile);
    RepeatedCycle cycle;
    float volume = 0.5f;
    for (auto _ : state) {
        if (changing) volume = volume == 0.5f ? 0.52f : 0.5f;
        KVSoftwareVolumeSessionSetGain(session, volume);
        cycle.run(session);
    }
    KVSoftwareVolumeSessionFree(session);
}
void BM_VolumeChangeCycle(benchmark::State& state) { volumeCycles(state, true); }
void BM_SteadyCycle(benchmark::State& state) { volumeCycles(state, false); }
BENCHMARK(BM_VolumeChangeCycle)->Arg(0)->Arg(1);
BENCHMARK(BM_SteadyCycle)->Arg(0)->Arg(1);

}  // namespace
