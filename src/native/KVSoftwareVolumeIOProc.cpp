#include "native/KVSoftwareVolumeIOProc.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// The fused multiply-adds are exact either way; with the FMA instructions
// they are single instructions instead of library calls. Chosen per call
// rather than by an ifunc, whose resolver runs before sanitizers start.
#define KV_DSP_FMA_DISPATCH 1
#define KV_TARGET_FMA __attribute__((target("fma")))
#else
#define KV_DSP_FMA_DISPATCH 0
#define KV_TARGET_FMA
#endif

#define KV_ALWAYS_INLINE inline __attribute__((always_inline))

#if defined(__GNUC__) && !defined(__clang__)
// GCC's block vectorizer packs the filter histories into vectors and back on
// every sample, which costs more than it saves on this recursion.
#pragma GCC optimize("no-tree-slp-vectorize")
#endif

namespace platform = kelvane::platform;

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
constexpr std::uint32_t kBands = KVSoftwareEQBandsPerBank;
constexpr std::uint32_t kSharedSlot = KVSoftwareFilterChannelSlots - 1;

KV_ALWAYS_INLINE bool hasFMA() {
#if KV_DSP_FMA_DISPATCH
    return __builtin_cpu_supports("fma");
#else
    return true;
#endif
}

// Round to nearest, ties to even, without a library call. The IO thread runs
// in the default rounding mode, in which these conversions round that way.
KV_ALWAYS_INLINE std::int32_t roundToInt(float value) {
#if defined(__x86_64__) || defined(__i386__)
    return _mm_cvtss_si32(_mm_set_ss(value));
#else
    return static_cast<std::int32_t>(std::nearbyint(value));
#endif
}

KV_ALWAYS_INLINE std::int32_t roundToInt(double value) {
#if defined(__x86_64__) || defined(__i386__)
    return _mm_cvtsd_si32(_mm_set_sd(value));
#else
    return static_cast<std::int32_t>(std::nearbyint(value));
#endif
}

// Flush-to-zero and denormals-are-zero for the length of one callback. After a
// sound ends the filter histories decay into denormals, which x86 computes
// about a hundred times slower than normal numbers, and a recursion can stay
// there for good; flushed, silence costs what sound costs. What changes lies
// below 1e-37, far under anything a sample format can carry. The caller's
// mode is put back, since the IO thread is the sound server library's.
#if defined(__x86_64__) || defined(__i386__)
using FloatMode = unsigned int;
KV_ALWAYS_INLINE FloatMode enterFlushToZero() {
    const FloatMode saved = _mm_getcsr();
    _mm_setcsr(saved | _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON);
    return saved;
}
KV_ALWAYS_INLINE void leaveFlushToZero(FloatMode saved) { _mm_setcsr(saved); }
#elif defined(__aarch64__)
// FPCR's FZ bit flushes denormal inputs and results alike: both x86 modes in
// one. The memory clobbers keep the buffers' loads and stores inside the mode.
using FloatMode = std::uint64_t;
constexpr FloatMode kFlushToZeroBit = FloatMode{1} << 24;
KV_ALWAYS_INLINE FloatMode enterFlushToZero() {
    FloatMode saved;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(saved) : : "memory");
    __asm__ __volatile__("msr fpcr, %0" : : "r"(saved | kFlushToZeroBit) : "memory");
    return saved;
}
KV_ALWAYS_INLINE void leaveFlushToZero(FloatMode saved) {
    __asm__ __volatile__("msr fpcr, %0" : : "r"(saved) : "memory");
}
#else
using FloatMode = int;
KV_ALWAYS_INLINE FloatMode enterFlushToZero() { return 0; }
KV_ALWAYS_INLINE void leaveFlushToZero(FloatMode) {}
#endif

// Sample access through memcpy: buffers carry no alignment promise.
template <KVSampleFormat Format>
struct SampleCodec;

template <>
struct SampleCodec<KVSampleFormat::float32> {
    static constexpr std::uint32_t size = 4;
    static KV_ALWAYS_INLINE float read(const unsigned char* p) {
        float s;
        std::memcpy(&s, p, sizeof s);
        return s;
    }
    static KV_ALWAYS_INLINE void write(unsigned char* p, float y) { std::memcpy(p, &y, sizeof y); }
};

template <>
struct SampleCodec<KVSampleFormat::float64> {
    static constexpr std::uint32_t size = 8;
    static KV_ALWAYS_INLINE float read(const unsigned char* p) {
        double s;
        std::memcpy(&s, p, sizeof s);
        return static_cast<float>(s);
    }
    static KV_ALWAYS_INLINE void write(unsigned char* p, float y) {
        const double wide = static_cast<double>(y);
        std::memcpy(p, &wide, sizeof wide);
    }
};

template <>
struct SampleCodec<KVSampleFormat::int16> {
    static constexpr std::uint32_t size = 2;
    static KV_ALWAYS_INLINE float read(const unsigned char* p) {
        std::int16_t s;
        std::memcpy(&s, p, sizeof s);
        return static_cast<float>(s) / 32767.0f;
    }
    // y is within [-1, 1], so the result fits.
    static KV_ALWAYS_INLINE void write(unsigned char* p, float y) {
        const auto s = static_cast<std::int16_t>(roundToInt(y * 32767.0f));
        std::memcpy(p, &s, sizeof s);
    }
};

template <>
struct SampleCodec<KVSampleFormat::int32> {
    static constexpr std::uint32_t size = 4;
    static KV_ALWAYS_INLINE float read(const unsigned char* p) {
        std::int32_t s;
        std::memcpy(&s, p, sizeof s);
        return static_cast<float>(static_cast<double>(s) / 2147483647.0);
    }
    static KV_ALWAYS_INLINE void write(unsigned char* p, float y) {
        const std::int32_t s = roundToInt(static_cast<double>(y) * 2147483647.0);
        std::memcpy(p, &s, sizeof s);
    }
};

// The active design, read whole: the bank index first, then its values.
KV_ALWAYS_INLINE void loadCoefficients(const KVSoftwareVolumeSession* session, KVBiquadCoefficients (&out)[kBands]) {
    const KVSoftwareEQBank& bank = session->coefficients[session->activeBank.load(std::memory_order_acquire) & 1u];
    for (std::uint32_t k = 0; k < kBands; ++k) {
        const KVSoftwareEQBank::Band& band = bank.bands[k];
        out[k] = {band.b0.load(relaxed), band.b1.load(relaxed), band.b2.load(relaxed), band.a1.load(relaxed),
                  band.a2.load(relaxed)};
    }
}

// The five bands in order on one channel slot's history.
KV_ALWAYS_INLINE float equalize(const KVBiquadCoefficients (&c)[kBands], KVBiquadHistory (&h)[kBands], float v) {
#pragma GCC unroll 5
    for (std::uint32_t k = 0; k < kBands; ++k) {
        float t = c[k].b1 * h[k].x1;
        t = std::fma(c[k].b0, v, t);
        t = std::fma(c[k].b2, h[k].x2, t);
        t = std::fma(-c[k].a1, h[k].y1, t);
        const float y = std::fma(-c[k].a2, h[k].y2, t);
        h[k].x2 = h[k].x1;
        h[k].x1 = v;
        h[k].y2 = h[k].y1;
        h[k].y1 = y;
        v = y;
    }
    if (!std::isfinite(v)) {
        // A NaN or infinity would stay in the recursion for good and silence
        // this slot for the rest of the session; start it afresh instead.
        for (std::uint32_t k = 0; k < kBands; ++k) h[k] = {};
    }
    return v;
}

KV_ALWAYS_INLINE float limit(float y, bool& clipped) {
    if (y > 1.0f || y < -1.0f) clipped = true;
    if (!std::isfinite(y)) return 0.0f;
    if (y > 1.0f) return 1.0f;
    if (y < -1.0f) return -1.0f;
    return y;
}

KV_ALWAYS_INLINE float processSample(KVSoftwareVolumeSession* session, std::uint32_t channel, bool eqEnabled,
                                     bool* clipped, float sample, float gain, float preampGain) {
    float y = sample * gain;
    if (eqEnabled) {
        KVBiquadCoefficients coefficients[kBands];
        loadCoefficients(session, coefficients);
        KVBiquadHistory(&history)[kBands] = session->filterState[channel < kSharedSlot ? channel : kSharedSlot];
        y = equalize(coefficients, history, (sample * gain) * preampGain);
    }
    bool clippedHere = false;
    y = limit(y, clippedHere);
    if (clippedHere) *clipped = true;
    return y;
}

// What one IO cycle (or one step of a ramp) holds constant, and what it gathers. The gain
// of the piece's frame k is gain + gainPerFrame * k, held within [gainLow, gainHigh]: a
// volume change glides frame by frame and never overshoots its ends (a trailing partial
// frame, rounding), and with gainPerFrame 0 every frame gets `gain` exactly.
struct Cycle {
    float gain;
    float gainPerFrame;
    float gainLow;
    float gainHigh;
    float preampGain;
    KVBiquadCoefficients coefficients[kBands];
    bool clipped;
    float level0;
    float level1;
};

// The gain of frame `frame` of the piece. A constant gain is used as it is: even 0 * frame
// added would turn a gain of -0 into +0 and flip the sign of silent outputs.
KV_ALWAYS_INLINE float gainAt(const Cycle& cycle, float frame) {
    if (cycle.gainPerFrame == 0.0f) return cycle.gain;
    const float gain = cycle.gain + cycle.gainPerFrame * frame;
    return gain < cycle.gainLow ? cycle.gainLow : gain > cycle.gainHigh ? cycle.gainHigh : gain;
}

// The samples first, first + stride, ... below count, all of one channel
// slot, in place. The slot's history lives in locals meanwhile. The first
// sample is in frame `frame` of the piece; each next one `frameStep` frames on.
template <KVSampleFormat Format, bool EQ>
KV_ALWAYS_INLINE float processRun(unsigned char* data, std::size_t first, std::size_t stride, std::size_t count,
                                  KVBiquadHistory (&slot)[kBands], Cycle& cycle, float frame, float frameStep) {
    using Codec = SampleCodec<Format>;
    KVBiquadHistory history[kBands];
    if (EQ) std::memcpy(history, slot, sizeof history);
    const float preampGain = cycle.preampGain;
    bool clipped = false;
    float level = 0.0f;
    for (std::size_t j = first; j < count; j += stride, frame += frameStep) {
        unsigned char* p = data + j * Codec::size;
        const float sample = Codec::read(p);
        const float gain = gainAt(cycle, frame);
        float y = sample * gain;
        if (EQ) y = equalize(cycle.coefficients, history, (sample * gain) * preampGain);
        y = limit(y, clipped);
        Codec::write(p, y);
        const float magnitude = std::fabs(y);
        if (magnitude > level) level = magnitude;
    }
    if (EQ) std::memcpy(slot, history, sizeof history);
    if (clipped) cycle.clipped = true;
    return level;
}

KV_ALWAYS_INLINE void meter(std::uint32_t channel, float level, Cycle& cycle) {
    KVUpdateChannelLevel(channel, &cycle.level0, &cycle.level1, level);
}

#if KV_DSP_FMA_DISPATCH
// Up to four interleaved channels with their own slots side by side in the
// lanes of one vector: the same operations in the same order as the scalar
// path, lane by lane, so the results are identical. Unused lanes carry zeros.
// Processes whole frames only and answers the first sample index it left.
template <KVSampleFormat Format, bool EQ, std::uint32_t lanes>
KV_TARGET_FMA std::size_t processLanes(unsigned char* data, std::size_t count, std::uint32_t channels,
                                       std::uint32_t firstChannel, KVBiquadHistory (*filterState)[kBands],
                                       Cycle& cycle, float (&levels)[4]) {
    using Codec = SampleCodec<Format>;
    __m128 x1[kBands], x2[kBands], y1[kBands], y2[kBands];
    __m128 b0[kBands], b1[kBands], b2[kBands], a1[kBands], a2[kBands];
    if (EQ) {
        for (std::uint32_t k = 0; k < kBands; ++k) {
            float lane[4][4] = {};
            for (std::uint32_t l = 0; l < lanes; ++l) {
                const KVBiquadHistory& h = filterState[firstChannel + l][k];
                lane[0][l] = h.x1;
                lane[1][l] = h.x2;
                lane[2][l] = h.y1;
                lane[3][l] = h.y2;
            }
            x1[k] = _mm_loadu_ps(lane[0]);
            x2[k] = _mm_loadu_ps(lane[1]);
            y1[k] = _mm_loadu_ps(lane[2]);
            y2[k] = _mm_loadu_ps(lane[3]);
            b0[k] = _mm_set1_ps(cycle.coefficients[k].b0);
            b1[k] = _mm_set1_ps(cycle.coefficients[k].b1);
            b2[k] = _mm_set1_ps(cycle.coefficients[k].b2);
            a1[k] = _mm_set1_ps(cycle.coefficients[k].a1);
            a2[k] = _mm_set1_ps(cycle.coefficients[k].a2);
        }
    }
    float frameOfPiece = 0.0f;
    const __m128 preampGain = _mm_set1_ps(cycle.preampGain);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 minusOne = _mm_set1_ps(-1.0f);
    const __m128 largest = _mm_set1_ps(std::numeric_limits<float>::max());
    const __m128 signBit = _mm_set1_ps(-0.0f);
    __m128 level = _mm_setzero_ps();
    __m128 clipped = _mm_setzero_ps();

    std::size_t frame = 0;
    for (; frame + firstChannel + lanes <= count; frame += channels, frameOfPiece += 1.0f) {
        unsigned char* p = data + (frame + firstChannel) * Codec::size;
        const __m128 gain = _mm_set1_ps(gainAt(cycle, frameOfPiece));
        const __m128 sample = _mm_setr_ps(Codec::read(p), Codec::read(p + Codec::size),
                                          lanes > 2 ? Codec::read(p + 2 * Codec::size) : 0.0f,
                                          lanes > 3 ? Codec::read(p + 3 * Codec::size) : 0.0f);
        __m128 y = _mm_mul_ps(sample, gain);
        if (EQ) {
            __m128 v = _mm_mul_ps(_mm_mul_ps(sample, gain), preampGain);
#pragma GCC unroll 5
            for (std::uint32_t k = 0; k < kBands; ++k) {
                __m128 t = _mm_mul_ps(b1[k], x1[k]);
                t = _mm_fmadd_ps(b0[k], v, t);
                t = _mm_fmadd_ps(b2[k], x2[k], t);
                t = _mm_fnmadd_ps(a1[k], y1[k], t);
                const __m128 out = _mm_fnmadd_ps(a2[k], y2[k], t);
                x2[k] = x1[k];
                x1[k] = v;
                y2[k] = y1[k];
                y1[k] = out;
                v = out;
            }
            const __m128 finite = _mm_cmple_ps(_mm_andnot_ps(signBit, v), largest);
            if (_mm_movemask_ps(finite) != 0xF) {
                // As in the scalar path: a lane gone non-finite starts afresh.
                for (std::uint32_t k = 0; k < kBands; ++k) {
                    x1[k] = _mm_and_ps(x1[k], finite);
                    x2[k] = _mm_and_ps(x2[k], finite);
                    y1[k] = _mm_and_ps(y1[k], finite);
                    y2[k] = _mm_and_ps(y2[k], finite);
                }
            }
            y = v;
        }
        clipped = _mm_or_ps(clipped, _mm_or_ps(_mm_cmpgt_ps(y, one), _mm_cmplt_ps(y, minusOne)));
        const __m128 finite = _mm_cmple_ps(_mm_andnot_ps(signBit, y), largest);
        y = _mm_min_ps(_mm_max_ps(_mm_and_ps(y, finite), minusOne), one);
        level = _mm_max_ps(level, _mm_andnot_ps(signBit, y));
        Codec::write(p, _mm_cvtss_f32(y));
        Codec::write(p + Codec::size, _mm_cvtss_f32(_mm_shuffle_ps(y, y, 1)));
        if (lanes > 2) Codec::write(p + 2 * Codec::size, _mm_cvtss_f32(_mm_shuffle_ps(y, y, 2)));
        if (lanes > 3) Codec::write(p + 3 * Codec::size, _mm_cvtss_f32(_mm_shuffle_ps(y, y, 3)));
    }

    if (EQ) {
        for (std::uint32_t k = 0; k < kBands; ++k) {
            float lane[4][4];
            _mm_storeu_ps(lane[0], x1[k]);
            _mm_storeu_ps(lane[1], x2[k]);
            _mm_storeu_ps(lane[2], y1[k]);
            _mm_storeu_ps(lane[3], y2[k]);
            for (std::uint32_t l = 0; l < lanes; ++l) {
                filterState[firstChannel + l][k] = {lane[0][l], lane[1][l], lane[2][l], lane[3][l]};
            }
        }
    }
    if (_mm_movemask_ps(clipped) != 0) cycle.clipped = true;
    _mm_storeu_ps(levels, level);
    return frame;
}
#endif

// One buffer's count samples, in place. Each channel slot runs on its own:
// channels 0 to 6 each stride through the buffer, and channels 7 and up,
// which share slot 7, go through it together in sample order, so every
// history sees its samples in the order they were played.
template <KVSampleFormat Format, bool EQ, bool Vector>
KV_ALWAYS_INLINE void processBuffer(KVSoftwareVolumeSession* session, unsigned char* data, std::size_t count,
                                    std::uint32_t channels, bool nonInterleaved, std::uint32_t bufferIndex,
                                    Cycle& cycle) {
    if (nonInterleaved) {
        const std::uint32_t slot = bufferIndex < kSharedSlot ? bufferIndex : kSharedSlot;
        const float level = processRun<Format, EQ>(data, 0, 1, count, session->filterState[slot], cycle, 0.0f, 1.0f);
        meter(bufferIndex, level, cycle);
        return;
    }
    const std::uint32_t ownSlots = channels < kSharedSlot ? channels : kSharedSlot;
    std::uint32_t channel = 0;
#if KV_DSP_FMA_DISPATCH
    if constexpr (Vector) {
        // Groups of up to four channels; what is left of a partial last
        // frame goes on through the scalar path from where the lanes stopped.
        while (ownSlots - channel >= 2) {
            const std::uint32_t lanes = ownSlots - channel < 4 ? ownSlots - channel : 4;
            float levels[4];
            KVBiquadHistory(*slots)[kBands] = session->filterState;
            const std::size_t next =
                lanes == 4   ? processLanes<Format, EQ, 4>(data, count, channels, channel, slots, cycle, levels)
                : lanes == 3 ? processLanes<Format, EQ, 3>(data, count, channels, channel, slots, cycle, levels)
                             : processLanes<Format, EQ, 2>(data, count, channels, channel, slots, cycle, levels);
            for (std::uint32_t l = 0; l < lanes; ++l) {
                const float rest = processRun<Format, EQ>(data, next + channel + l, channels, count,
                                                          session->filterState[channel + l], cycle,
                                                          static_cast<float>(next / channels), 1.0f);
                meter(channel + l, levels[l] > rest ? levels[l] : rest, cycle);
            }
            channel += lanes;
        }
    }
#endif
    for (; channel < ownSlots; ++channel) {
        const float level =
            processRun<Format, EQ>(data, channel, channels, count, session->filterState[channel], cycle, 0.0f, 1.0f);
        meter(channel, level, cycle);
    }
    if (channels <= kSharedSlot) return;
    for (std::size_t frame = 0; frame + kSharedSlot < count; frame += channels) {
        const std::size_t end = frame + channels < count ? frame + channels : count;
        // The samples of one frame: one gain for all of them.
        processRun<Format, EQ>(data, frame + kSharedSlot, 1, end, session->filterState[kSharedSlot], cycle,
                               static_cast<float>(frame / channels), 0.0f);
    }
}

template <KVSampleFormat Format, bool Vector>
KV_ALWAYS_INLINE void processBufferOfFormat(KVSoftwareVolumeSession* session, bool eqEnabled, unsigned char* data,
                                            std::size_t count, std::uint32_t channels, bool nonInterleaved,
                                            std::uint32_t bufferIndex, Cycle& cycle) {
    if (eqEnabled) {
        processBuffer<Format, true, Vector>(session, data, count, channels, nonInterleaved, bufferIndex, cycle);
    } else {
        processBuffer<Format, false, Vector>(session, data, count, channels, nonInterleaved, bufferIndex, cycle);
    }
}

// A changed design or preamp is reached in this many equal steps over one cycle rather
// than at once: a band switched by 24 dB between two samples rings as a click some 37 dB
// below the music; in 64 steps the ring stays some 70 dB below it. A changed gain glides
// over the same cycle frame by frame.
constexpr std::uint32_t kRampSteps = 64;

KV_ALWAYS_INLINE bool sameDesign(const KVBiquadCoefficients (&a)[kBands], const KVBiquadCoefficients (&b)[kBands]) {
    for (std::uint32_t k = 0; k < kBands; ++k) {
        if (!(a[k] == b[k])) return false;
    }
    return true;
}

KV_ALWAYS_INLINE float between(float from, float to, float t) { return from + (to - from) * t; }

// Where a cycle starts from and where it ends.
struct RampEnds {
    KVBiquadCoefficients coefficients[kBands];
    float preampGain;
    float gain;
};

// Step `step` (1 to kRampSteps) of the way from `from`'s design and preamp to `to`'s; the
// last step is `to` exactly.
KV_ALWAYS_INLINE void rampStep(const RampEnds& from, const RampEnds& to, std::uint32_t step, Cycle& cycle) {
    if (step >= kRampSteps) {
        std::memcpy(cycle.coefficients, to.coefficients, sizeof cycle.coefficients);
        cycle.preampGain = to.preampGain;
        return;
    }
    const float t = static_cast<float>(step) / static_cast<float>(kRampSteps);
    for (std::uint32_t k = 0; k < kBands; ++k) {
        // Between two stable designs of one band the line stays stable: the stable
        // (a1, a2) form a triangle, and a triangle is convex.
        const KVBiquadCoefficients& a = from.coefficients[k];
        const KVBiquadCoefficients& b = to.coefficients[k];
        cycle.coefficients[k] = {between(a.b0, b.b0, t), between(a.b1, b.b1, t), between(a.b2, b.b2, t),
                                 between(a.a1, b.a1, t), between(a.a2, b.a2, t)};
    }
    cycle.preampGain = between(from.preampGain, to.preampGain, t);
}

KV_ALWAYS_INLINE std::int32_t clipHoldFramesFor(double sampleRate) {
    const double frames = sampleRate * 0.6;
    // Saturate: a tap may report any rate, and the conversion of an
    // out-of-range double is undefined.
    if (frames >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return frames > 0.0 ? static_cast<std::int32_t>(frames) : 0;
}

// count samples from data, which starts at a frame, in the session's format.
template <bool Vector>
KV_ALWAYS_INLINE void processPieceOfFormat(KVSampleFormat format, KVSoftwareVolumeSession* session, bool eqEnabled,
                                           unsigned char* data, std::size_t count, std::uint32_t channels,
                                           bool nonInterleaved, std::uint32_t bufferIndex, Cycle& cycle) {
    switch (format) {
    case KVSampleFormat::float32:
        processBufferOfFormat<KVSampleFormat::float32, Vector>(session, eqEnabled, data, count, channels,
                                                               nonInterleaved, bufferIndex, cycle);
        break;
    case KVSampleFormat::float64:
        processBufferOfFormat<KVSampleFormat::float64, Vector>(session, eqEnabled, data, count, channels,
                                                               nonInterleaved, bufferIndex, cycle);
        break;
    case KVSampleFormat::int16:
        processBufferOfFormat<KVSampleFormat::int16, Vector>(session, eqEnabled, data, count, channels,
                                                             nonInterleaved, bufferIndex, cycle);
        break;
    case KVSampleFormat::int32:
        processBufferOfFormat<KVSampleFormat::int32, Vector>(session, eqEnabled, data, count, channels,
                                                             nonInterleaved, bufferIndex, cycle);
        break;
    }
}

// Vector: the lanes of processLanes may be used (FMA instructions present).
template <bool Vector>
KV_ALWAYS_INLINE void processCycle(KVSoftwareVolumeSession* session, const platform::AudioBufferList* inputData,
                                   platform::AudioBufferList* outputData) {
    Cycle cycle{};
    cycle.gain = session->gain.load(relaxed);
    const bool eqEnabled = session->eqEnabled.load(relaxed);
    cycle.preampGain = session->preampGain.load(relaxed);
    // One design for the whole cycle: a change made meanwhile applies from
    // the next cycle on, like the gain.
    if (eqEnabled) loadCoefficients(session, cycle.coefficients);
    // A gain, design or preamp that differs from the one the last cycle ended on is ramped
    // to over this cycle; an unchanged one runs the cycle in one piece, as it always did.
    RampEnds to{};
    RampEnds from{};
    to.gain = cycle.gain;
    from.gain = session->appliedGainValid ? session->appliedGain : cycle.gain;
    to.preampGain = cycle.preampGain;
    from.preampGain = cycle.preampGain;
    bool designRamp = false;
    session->appliedGain = to.gain;
    session->appliedGainValid = true;
    if (eqEnabled) {
        std::memcpy(to.coefficients, cycle.coefficients, sizeof to.coefficients);
        const bool designChanged =
            session->appliedValid && (!sameDesign(session->appliedCoefficients, to.coefficients) ||
                                      !(session->appliedPreampGain == to.preampGain));
        if (designChanged) {
            std::memcpy(from.coefficients, session->appliedCoefficients, sizeof from.coefficients);
            from.preampGain = session->appliedPreampGain;
            designRamp = true;
        }
        std::memcpy(session->appliedCoefficients, to.coefficients, sizeof to.coefficients);
        session->appliedPreampGain = to.preampGain;
    }
    session->appliedValid = eqEnabled;
    const bool ramp = designRamp || !(from.gain == to.gain);

    const KVSampleFormat format = session->sampleFormat;
    const std::uint32_t bytesPerSample = KVSampleFormatBytesPerSample(format);
    const bool nonInterleaved = session->nonInterleaved;
    std::uint32_t bufferCount = inputData->mNumberBuffers < outputData->mNumberBuffers ? inputData->mNumberBuffers
                                                                                       : outputData->mNumberBuffers;
    if (inputData->mBuffers == nullptr || outputData->mBuffers == nullptr) bufferCount = 0;
    std::uint32_t largestFrameCount = 0;
    bool glided = false;

    for (std::uint32_t i = 0; i < bufferCount; ++i) {
        const platform::AudioBuffer& input = inputData->mBuffers[i];
        platform::AudioBuffer& output = outputData->mBuffers[i];
        if (input.mData == nullptr || output.mData == nullptr) continue;
        const std::uint32_t bytes =
            output.mDataByteSize < input.mDataByteSize ? output.mDataByteSize : input.mDataByteSize;
        if (bytes == 0) continue;
        // memmove: a host may hand the same memory as input and output.
        std::memmove(output.mData, input.mData, bytes);

        std::uint32_t channels = output.mNumberChannels;
        if (nonInterleaved) {
            if (channels == 0) channels = 1;
        } else {
            if (channels == 0) channels = session->channelCount;
            if (channels == 0) channels = 1;
        }
        const std::uint32_t frames = (output.mDataByteSize / bytesPerSample) / channels;
        if (frames > largestFrameCount) largestFrameCount = frames;

        const std::size_t count = bytes / bytesPerSample;
        auto* data = static_cast<unsigned char*>(output.mData);
        if (!ramp) {
            processPieceOfFormat<Vector>(format, session, eqEnabled, data, count, channels, nonInterleaved, i, cycle);
            continue;
        }
        // Whole frames per step, so every channel slot sees the same gains and designs at the
        // same frames.
        const std::size_t samplesPerFrame = nonInterleaved ? 1 : channels;
        const std::size_t wholeFrames = count / samplesPerFrame;
        // The gain glides in equal parts per frame, reaching `to` on the cycle's last whole
        // frame; a trailing partial frame stays at `to`.
        const float gainPerFrame = wholeFrames > 0 ? (to.gain - from.gain) / static_cast<float>(wholeFrames) : 0.0f;
        cycle.gainLow = from.gain < to.gain ? from.gain : to.gain;
        cycle.gainHigh = from.gain < to.gain ? to.gain : from.gain;
        if (wholeFrames > 0) glided = true;
        if (!designRamp) {
            // The gain alone: one piece, gliding all the way.
            cycle.gain = from.gain + gainPerFrame;
            cycle.gainPerFrame = gainPerFrame;
            processPieceOfFormat<Vector>(format, session, eqEnabled, data, count, channels, nonInterleaved, i, cycle);
            continue;
        }
        std::size_t done = 0;
        for (std::uint32_t step = 1; step <= kRampSteps; ++step) {
            const std::size_t end = step == kRampSteps ? count : wholeFrames * step / kRampSteps * samplesPerFrame;
            rampStep(from, to, step, cycle);
            cycle.gain = from.gain + gainPerFrame * static_cast<float>(done / samplesPerFrame + 1);
            cycle.gainPerFrame = gainPerFrame;
            if (end > done) {
                processPieceOfFormat<Vector>(format, session, eqEnabled, data + done * bytesPerSample, end - done,
                                             channels, nonInterleaved, i, cycle);
                done = end;
            }
        }
    }

    // Less than a frame has nothing to glide over: it kept the old gain, and the glide
    // waits for the next cycle rather than jump there.
    if (ramp && !glided && !(from.gain == to.gain)) session->appliedGain = from.gain;

    session->levelL.store(cycle.level0, relaxed);
    session->levelR.store(cycle.level1, relaxed);
    const float peakL = session->peakL.load(relaxed) * 0.94f;
    const float peakR = session->peakR.load(relaxed) * 0.94f;
    session->peakL.store(cycle.level0 > peakL ? cycle.level0 : peakL, relaxed);
    session->peakR.store(cycle.level1 > peakR ? cycle.level1 : peakR, relaxed);

    if (cycle.clipped) {
        session->clipHoldFrames.store(clipHoldFramesFor(session->sampleRate), relaxed);
    } else {
        const std::int32_t hold = session->clipHoldFrames.load(relaxed);
        if (hold >= 1) {
            const std::int64_t left = static_cast<std::int64_t>(hold) - static_cast<std::int64_t>(largestFrameCount);
            session->clipHoldFrames.store(left < 1 ? 0 : static_cast<std::int32_t>(left), relaxed);
        }
    }
}

KV_TARGET_FMA void processCycleFMA(KVSoftwareVolumeSession* session, const platform::AudioBufferList* inputData,
                                   platform::AudioBufferList* outputData) {
    processCycle<true>(session, inputData, outputData);
}

KV_TARGET_FMA float processSampleFMA(KVSoftwareVolumeSession* session, std::uint32_t channel, bool eqEnabled,
                                     bool* clipped, float sample, float gain, float preampGain) {
    return processSample(session, channel, eqEnabled, clipped, sample, gain, preampGain);
}

}  // namespace

float KVProcessSample(KVSoftwareVolumeSession* session, std::uint32_t channel, bool eqEnabled, bool* clipped,
                      float sample, float gain, float preampGain) {
    if (hasFMA()) {
        return processSampleFMA(session, channel, eqEnabled, clipped, sample, gain, preampGain);
    }
    return processSample(session, channel, eqEnabled, clipped, sample, gain, preampGain);
}

void KVUpdateChannelLevel(std::uint32_t channel, float* levelL, float* levelR, float magnitude) {
    if (channel == 0) {
        if (magnitude > *levelL) *levelL = magnitude;
    } else if (channel == 1) {
        if (magnitude > *levelR) *levelR = magnitude;
    }
}

std::int32_t KVSoftwareVolumeIOProc(platform::AudioObjectID /*device*/, const platform::AudioTimeStamp* /*now*/,
                                    const platform::AudioBufferList* inputData,
                                    const platform::AudioTimeStamp* /*inputTime*/,
                                    platform::AudioBufferList* outputData,
                                    const platform::AudioTimeStamp* /*outputTime*/, void* clientData) {
    auto* session = static_cast<KVSoftwareVolumeSession*>(clientData);
    if (session == nullptr || inputData == nullptr || outputData == nullptr) return 0;
    const FloatMode saved = enterFlushToZero();
    if (hasFMA()) {
        processCycleFMA(session, inputData, outputData);
    } else {
        processCycle<false>(session, inputData, outputData);
    }
    leaveFlushToZero(saved);
    return 0;
}
