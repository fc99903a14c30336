// The software volume IO callback over 512-frame interleaved buffers;
// items_per_second counts frames. Realistic input (a mix of sines around
// -12 dBFS) keeps the filters away from denormals. BM_IOProcSilence runs the
// callback on silence after a burst of that input, once the equalizer's
// histories have decayed as far as they go: it should cost what playing costs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "native/KVSoftwareVolumeIOProc.h"
#include "native/KVSoftwareVolumeSession.h"

namespace platform = kelvane::platform;

namespace {

// Both the buffer sizes and the frame counts given to SetItemsProcessed come from this value, so
// the reported rate stays in frames whatever it is set to.
constexpr std::uint32_t kFrames = 512;

// The three amplitudes add up to at most 0.27, so the integer conversions below cannot overflow:
// for int16 the largest magnitude is 0.27 * 32767, about 8847.
std::vector<unsigned char> makeInput(KVSampleFormat format, std::uint32_t channels) {
    const std::uint32_t size = KVSampleFormatBytesPerSample(format);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(kFrames) * channels * size);
    for (std::uint32_t frame = 0; frame < kFrames; ++frame) {
        for (std::uint32_t channel = 0; channel < channels; ++channel) {
            const double t = static_cast<double>(frame) / 48000.0;
            // The channel number is added as a phase in radians, so the 440 Hz part differs
            // between channels while the other two sines are the same in each.
            const double x = 0.15 * std::sin(2.0 * M_PI * 440.0 * t + channel) +
                             0.1 * std::sin(2.0 * M_PI * 3100.0 * t) + 0.02 * std::sin(2.0 * M_PI * 61.0 * t);
            // Byte offset of one interleaved sample: frame 2, channel 1 of stereo int16 is (2 * 2
            // + 1) * 2 = 10. The samples go in through memcpy because the storage is plain bytes.
            unsigned char* at = bytes.data() + (static_cast<std::size_t>(frame) * channels + channel) * size;
            switch (format) {
            case KVSampleFormat::float32: {
                const auto s = static_cast<float>(x);
                std::memcpy(at, &s, 4);
                break;
            }
            case KVSampleFormat::float64:
                std::memcpy(at, &x, 8);
                break;
            case KVSampleFormat::int16: {
                const auto s = static_cast<std::int16_t>(x * 32767.0);
                std::memcpy(at, &s, 2);
                break;
            }
            case KVSampleFormat::int32: {
                const auto s = static_cast<std::int32_t>(x * 2147483647.0);
                std::memcpy(at, &s, 4);
                break;
            }
            }
        }
    }
    return bytes;
}

// The caller owns the session and has to release it with KVSoftwareVolumeSessionFree. The bands
// and preamp are filled in even when eq is false, so the on and off runs differ only in the
// enabled flag.
KVSoftwareVolumeSession* makeSession(KVSampleFormat format, std::uint32_t channels, bool eq) {
    KVSoftwareVolumeSession* session = KVSoftwareVolumeSessionAllocate(0.8f);
    session->sampleFormat = format;
    session->channelCount = channels;
    KVSoftwareEQProfile profile{};
    profile.enabled = eq;
    profile.preampDB = -2.0f;
    profile.bandCount = 5;
    const float frequencies[5] = {60.0f, 250.0f, 1000.0f, 4000.0f, 12000.0f};
    const float gains[5] = {3.0f, -2.0f, 1.5f, 4.0f, -3.0f};
    for (std::uint32_t k = 0; k < 5; ++k) profile.bands[k] = {frequencies[k], gains[k]};
    KVSoftwareVolumeSessionSetEQProfile(session, &profile);
    return session;
}

// One interleaved buffer in and one out, as the callback gets them.
struct Buffers {
    // Members are initialized in declaration order, so input already holds the moved samples when
    // its size and data are read here. Keep both vectors declared ahead of the buffers. Stereo
    // float32 gives 512 * 2 * 4 = 4096 bytes each way.
    Buffers(std::vector<unsigned char> samples, std::uint32_t channels)
        : input(std::move(samples)),
          output(input.size()),
          inputBuffer{channels, static_cast<std::uint32_t>(input.size()), input.data()},
          outputBuffer{channels, static_cast<std::uint32_t>(output.size()), output.data()} {}
    // The lists hold addresses of this object's own members, so a copied object would still point
    // into its source.
    Buffers(const Buffers&) = delete;
    Buffers& operator=(const Buffers&) = delete;

    void run(KVSoftwareVolumeSession* session) {
        KVSoftwareVolumeIOProc(0, nullptr, &inputList, nullptr, &outputList, nullptr, session);
    }

    std::vector<unsigned char> input;
    std::vector<unsigned char> output;
    platform::AudioBuffer inputBuffer;
    platform::AudioBuffer outputBuffer;
    platform::AudioBufferList inputList{1, &inputBuffer};
    platform::AudioBufferList outputList{1, &outputBuffer};
};

void ioProc(benchmark::State& state, KVSampleFormat format, std::uint32_t channels, bool eq) {
    // Setup stays outside the timed loop, and one session serves every iteration, so the filter
    // state carries over from cycle to cycle as in continuous playback.
    KVSoftwareVolumeSession* session = makeSession(format, channels, eq);
    Buffers playing(makeInput(format, channels), channels);
    for (auto _ : state) {
        playing.run(session);
        // Exposing the output pointer and then clobbering memory makes the compiler treat the
        // written samples as observed, so it cannot drop the work.
        benchmark::DoNotOptimize(playing.output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kFrames);
    KVSoftwareVolumeSessionFree(session);
}

void ioProcSilence(benchmark::State& state, KVSampleFormat format, std::uint32_t channels) {
    KVSoftwareVolumeSession* session = makeSession(format, channels, true);
    Buffers burst(makeInput(format, channels), channels);
    // All-zero bytes mean a sample of zero in each of the four formats, so one fill serves them
    // all.
    Buffers silence(std::vector<unsigned char>(burst.input.size(), 0), channels);
    // The burst and the silence share the session, which is how the histories left by the burst
    // get to decay. Eight cycles are 4096 frames, about 85 ms at 48 kHz.
    for (int cycle = 0; cycle < 8; ++cycle) burst.run(session);
    // Ten seconds of silence: the slowest band's history is as low as it gets.
    for (int cycle = 0; cycle < 1000; ++cycle) silence.run(session);

    for (auto _ : state) {
        silence.run(session);
        benchmark::DoNotOptimize(silence.output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kFrames);
    KVSoftwareVolumeSessionFree(session);
}

// The initializer runs during static initialization, which puts the benchmarks in the library's
// list before main starts. It registers 4 * 3 * 2 = 24 playing cases and 2 * 3 = 6 silent ones.
const bool registered = [] {
    const struct {
        KVSampleFormat format;
        const char* name;
    } formats[] = {{KVSampleFormat::float32, "float32"},
                   {KVSampleFormat::float64, "float64"},
                   {KVSampleFormat::int16, "int16"},
                   {KVSampleFormat::int32, "int32"}};
    for (const auto& format : formats) {
        for (std::uint32_t channels : {1u, 2u, 6u}) {
            for (bool eq : {false, true}) {
                const std::string name = std::string("BM_IOProc/") + format.name + "/" + std::to_string(channels) +
                                         "/" + (eq ? "eq_on" : "eq_off");
                benchmark::RegisterBenchmark(name.c_str(), ioProc, format.format, channels, eq);
            }
        }
    }
    // Picked by position: float32 and int16. Reordering the table changes which formats the
    // silence runs cover.
    for (const auto& format : {formats[0], formats[2]}) {
        for (std::uint32_t channels : {1u, 2u, 6u}) {
            const std::string name =
                std::string("BM_IOProcSilence/") + format.name + "/" + std::to_string(channels) + "/eq_on";
            benchmark::RegisterBenchmark(name.c_str(), ioProcSilence, format.format, channels);
        }
    }
    return true;
}();

}  // namespace
