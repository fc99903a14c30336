#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "platform/linux/PulseBridgeResampler.h"

// Allocations are counted by wrapping glibc's allocator, which the
// sanitizers replace with their own: there the count is not taken.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELVANE_RESAMPLER_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KELVANE_RESAMPLER_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef KELVANE_RESAMPLER_COUNTS_ALLOCATIONS
#define KELVANE_RESAMPLER_COUNTS_ALLOCATIONS 1
#endif

#if KELVANE_RESAMPLER_COUNTS_ALLOCATIONS
namespace {
thread_local bool countingAllocations = false;
thread_local long allocationsCounted = 0;
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);

// Every allocation of the test binary passes here, libsamplerate's too.
void* malloc(std::size_t size) noexcept {
    if (countingAllocations) ++allocationsCounted;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    if (countingAllocations) ++allocationsCounted;
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) noexcept {
    if (countingAllocations) ++allocationsCounted;
    return __libc_realloc(pointer, size);
}
}
#endif

namespace kelvane::platform {
namespace {

constexpr unsigned kChannels = 2;
constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

// A tone of `hertz` from frame `first` on, both channels alike.
std::vector<float> tone(std::size_t first, std::size_t frames, double hertz, double amplitude) {
    std::vector<float> samples(frames * kChannels);
    for (std::size_t n = 0; n < frames; ++n) {
        const auto value =
            static_cast<float>(amplitude * std::sin(2.0 * kPi * hertz * static_cast<double>(first + n) / kRate));
        for (unsigned c = 0; c < kChannels; ++c) samples[n * kChannels + c] = value;
    }
    return samples;
}

// The pieces the tap hands over: fragments, server chunks, a stall's backlog, a stray few frames.
constexpr std::size_t kPieces[] = {512, 480, 2048, 512, 7, 1024};

struct SpeedCase {
    const char* label;
    double speed;
};

// Every frame taken in is played, at the speed asked: over ten seconds the
// frames made are the frames in divided by the speed, to within the
// converter's filter (a dropped piece or a ratio the wrong way round is
// hundreds off), and no call makes more than mostOut() says.
TEST(PulseBridgeResampler, MakesTheFramesInAtTheSpeedAsked) {
    const SpeedCase cases[] = {
        {"as recorded", 1.0},
        {"device 100 ppm slow: played faster", 1.0 + 100e-6},
        {"device 100 ppm fast: played slower", 1.0 - 100e-6},
        {"at the follower's bound above", 1.001},
        {"at the follower's bound below", 0.999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PulseBridgeResampler resampler(kChannels);
        ASSERT_TRUE(resampler.valid());
        const std::vector<float> in = tone(0, 2048, 440.0, 0.5);
        std::vector<float> out(PulseBridgeResampler::mostOut(2048) * kChannels);
        double framesIn = 0.0, framesOut = 0.0;
        for (std::size_t k = 0; framesIn < 10.0 * kRate; ++k) {
            const std::size_t piece = kPieces[k % std::size(kPieces)];
            const std::size_t made = resampler.process(in.data(), piece, c.speed, out.data(), out.size() / kChannels);
            ASSERT_LE(made, PulseBridgeResampler::mostOut(piece)) << piece;
            framesIn += static_cast<double>(piece);
            framesOut += static_cast<double>(made);
        }
        EXPECT_NEAR(framesOut, framesIn / c.speed, 64.0);
    }
}

// The speed changes with every piece, as the follower's answers do: the tone
// comes out whole, with no click where one piece meets the next (a frame lost
// or repeated there steps the wave by more than a frame's slope) and at its level.
TEST(PulseBridgeResampler, KeepsAToneWholeWhileTheSpeedMoves) {
    PulseBridgeResampler resampler(kChannels);
    ASSERT_TRUE(resampler.valid());
    constexpr double hertz = 1000.0;
    constexpr double amplitude = 0.5;
    std::vector<float> out(PulseBridgeResampler::mostOut(2048) * kChannels);
    std::vector<float> heard;
    std::size_t first = 0;
    for (std::size_t k = 0; first < static_cast<std::size_t>(5.0 * kRate); ++k) {
        const std::size_t piece = kPieces[k % std::size(kPieces)];
        const double speed = 1.0 + 0.001 * std::sin(static_cast<double>(k) * 0.7);
        const std::vector<float> in = tone(first, piece, hertz, amplitude);
        const std::size_t made = resampler.process(in.data(), piece, speed, out.data(), out.size() / kChannels);
        for (std::size_t n = 0; n < made; ++n) {
            ASSERT_EQ(out[n * kChannels], out[n * kChannels + 1]) << "channels kept apart";
            heard.push_back(out[n * kChannels]);
        }
        first += piece;
    }
    // Past the converter's start-up from silence.
    const std::size_t from = 4800;
    ASSERT_GT(heard.size(), from + 48000);
    const double slope = 2.0 * kPi * hertz / kRate * amplitude * 1.001;
    double steepest = 0.0, power = 0.0;
    for (std::size_t n = from; n < heard.size(); ++n) {
        steepest = std::max(steepest, static_cast<double>(std::fabs(heard[n] - heard[n - 1])));
        power += static_cast<double>(heard[n]) * static_cast<double>(heard[n]);
    }
    EXPECT_LT(steepest, slope * 1.05);
    const double rms = std::sqrt(power / static_cast<double>(heard.size() - from));
    EXPECT_NEAR(20.0 * std::log10(rms / (amplitude / std::sqrt(2.0))), 0.0, 0.1);
}

// After a pause nothing of what was held before is played again.
TEST(PulseBridgeResampler, ForgetsWhatItHeldOnReset) {
    PulseBridgeResampler resampler(kChannels);
    ASSERT_TRUE(resampler.valid());
    const std::vector<float> loud = tone(0, 512, 3000.0, 0.9);
    const std::vector<float> silence(512 * kChannels, 0.0f);
    std::vector<float> out(PulseBridgeResampler::mostOut(512) * kChannels);
    for (int k = 0; k < 10; ++k) resampler.process(loud.data(), 512, 1.0005, out.data(), out.size() / kChannels);
    resampler.reset();
    const std::size_t made = resampler.process(silence.data(), 512, 1.0005, out.data(), out.size() / kChannels);
    ASSERT_GT(made, 0u);
    EXPECT_EQ(*std::max_element(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(made * kChannels),
                                [](float a, float b) { return std::fabs(a) < std::fabs(b); }),
              0.0f);
}

// It runs on the thread that carries the audio: made once, it never asks
// for memory, whatever the speed or the piece, nor after a reset.
TEST(PulseBridgeResampler, AllocatesNothingOnceMade) {
#if KELVANE_RESAMPLER_COUNTS_ALLOCATIONS
    PulseBridgeResampler resampler(kChannels);
    ASSERT_TRUE(resampler.valid());
    const std::vector<float> in = tone(0, 2048, 440.0, 0.5);
    std::vector<float> out(PulseBridgeResampler::mostOut(2048) * kChannels);
    allocationsCounted = 0;
    countingAllocations = true;
    for (std::size_t k = 0; k < 2000; ++k) {
        const double speed = 1.0 + 0.001 * std::sin(static_cast<double>(k) * 0.01);
        resampler.process(in.data(), kPieces[k % std::size(kPieces)], speed, out.data(), out.size() / kChannels);
        if (k % 500 == 499) resampler.reset();
    }
    countingAllocations = false;
    EXPECT_EQ(allocationsCounted, 0);
    // The count itself works: making one allocates.
    countingAllocations = true;
    { PulseBridgeResampler another(kChannels); }
    countingAllocations = false;
    EXPECT_GT(allocationsCounted, 0);
#else
    GTEST_SKIP() << "the sanitizer's allocator is not counted";
#endif
}

}  // namespace
}  // namespace kelvane::platform
