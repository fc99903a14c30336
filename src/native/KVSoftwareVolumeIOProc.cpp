#include "native/KVSoftwareVolumeIOProc.h"

#include <cmath>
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

namespace platform = kelvane::platform;

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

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

KV_ALWAYS_INLINE float runEqualizer(KVSoftwareVolumeSession* session, std::uint32_t channel,
                                    float v) {
    const std::uint32_t slot =
        channel < KVSoftwareFilterChannelSlots - 1 ? channel : KVSoftwareFilterChannelSlots - 1;
    const KVSoftwareEQBank& bank =
        session->coefficients[session->activeBank.load(std::memory_order_acquire) & 1u];
    KVBiquadHistory* history = session->filterState[slot];
    float y = v;
    for (std::uint32_t k = 0; k < KVSoftwareEQBandsPerBank; ++k) {
        const KVSoftwareEQBank::Band& c = bank.bands[k];
        KVBiquadHistory& h = history[k];
        float t = c.b1.load(relaxed) * h.x1;
        t = std::fma(c.b0.load(relaxed), v, t);
        t = std::fma(c.b2.load(relaxed), h.x2, t);
        t = std::fma(-c.a1.load(relaxed), h.y1, t);
        y = std::fma(-c.a2.load(relaxed), h.y2, t);
        h.x2 = h.x1;
        h.x1 = v;
        h.y2 = h.y1;
        h.y1 = y;
        v = y;
    }
    if (!std::isfinite(y)) {
        // A NaN or infinity would stay in the recursion for good and silence
        // this slot for the rest of the session; start it afresh instead.
        for (std::uint32_t k = 0; k < KVSoftwareEQBandsPerBank; ++k) history[k] = {};
    }
    return y;
}

KV_ALWAYS_INLINE float processSample(KVSoftwareVolumeSession* session, std::uint32_t channel,
                                     bool eqEnabled, bool* clipped, float sample, float gain,
                                     float preampGain) {
    float y = sample * gain;
    if (eqEnabled) y = runEqualizer(session, channel, (sample * gain) * preampGain);
    if (y > 1.0f || y < -1.0f) *clipped = true;
    if (!std::isfinite(y)) return 0.0f;
    if (y > 1.0f) return 1.0f;
    if (y < -1.0f) return -1.0f;
    return y;
}

KV_ALWAYS_INLINE void updateChannelLevel(std::uint32_t channel, float* levelL, float* levelR,
                                         float magnitude) {
    if (channel == 0) {
        if (magnitude > *levelL) *levelL = magnitude;
    } else if (channel == 1) {
        if (magnitude > *levelR) *levelR = magnitude;
    }
}

struct CycleState {
    float gain;
    float preampGain;
    bool eqEnabled;
    bool clipped;
    float level0;
    float level1;
};

// count samples in place; channel is the buffer's own channel when
// nonInterleaved, else the sample's position within its frame.
template <KVSampleFormat Format>
KV_ALWAYS_INLINE void processSamples(KVSoftwareVolumeSession* session, unsigned char* data,
                                     std::uint32_t count, std::uint32_t channels,
                                     bool nonInterleaved, std::uint32_t bufferIndex,
                                     CycleState& cycle) {
    using Codec = SampleCodec<Format>;
    std::uint32_t channel = nonInterleaved ? bufferIndex : 0;
    for (std::uint32_t j = 0; j < count; ++j) {
        unsigned char* p = data + static_cast<std::size_t>(j) * Codec::size;
        const float y = processSample(session, channel, cycle.eqEnabled, &cycle.clipped,
                                      Codec::read(p), cycle.gain, cycle.preampGain);
        Codec::write(p, y);
        updateChannelLevel(channel, &cycle.level0, &cycle.level1, std::fabs(y));
        if (!nonInterleaved && ++channel == channels) channel = 0;
    }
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

}  // namespace

namespace {

KV_TARGET_FMA float processSampleFMA(KVSoftwareVolumeSession* session, std::uint32_t channel,
                                     bool eqEnabled, bool* clipped, float sample, float gain,
                                     float preampGain) {
    return processSample(session, channel, eqEnabled, clipped, sample, gain, preampGain);
}

KV_ALWAYS_INLINE bool hasFMA() {
#if KV_DSP_FMA_DISPATCH
    return __builtin_cpu_supports("fma");
#else
    return true;
#endif
}

}  // namespace

float KVProcessSample(KVSoftwareVolumeSession* session, std::uint32_t channel, bool eqEnabled,
                      bool* clipped, float sample, float gain, float preampGain) {
    if (hasFMA()) return processSampleFMA(session, channel, eqEnabled, clipped, sample, gain, preampGain);
    return processSample(session, channel, eqEnabled, clipped, sample, gain, preampGain);
}

void KVUpdateChannelLevel(std::uint32_t channel, float* levelL, float* levelR, float magnitude) {
    updateChannelLevel(channel, levelL, levelR, magnitude);
}

namespace {

KV_ALWAYS_INLINE void processCycle(KVSoftwareVolumeSession* session,
                                   const platform::AudioBufferList* inputData,
                                   platform::AudioBufferList* outputData) {

    CycleState cycle{};
    cycle.gain = session->gain.load(relaxed);
    cycle.eqEnabled = session->eqEnabled.load(relaxed);
    cycle.preampGain = session->preampGain.load(relaxed);

    const KVSampleFormat format = session->sampleFormat;
    const std::uint32_t bytesPerSample = KVSampleFormatBytesPerSample(format);
    const bool nonInterleaved = session->nonInterleaved;
    std::uint32_t bufferCount = inputData->mNumberBuffers < outputData->mNumberBuffers
                                    ? inputData->mNumberBuffers
                                    : outputData->mNumberBuffers;
    if (inputData->mBuffers == nullptr || outputData->mBuffers == nullptr) bufferCount = 0;
    std::uint32_t largestFrameCount = 0;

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

        const std::uint32_t count = bytes / bytesPerSample;
        auto* data = static_cast<unsigned char*>(output.mData);
        switch (format) {
            case KVSampleFormat::float32:
                processSamples<KVSampleFormat::float32>(session, data, count, channels,
                                                        nonInterleaved, i, cycle);
                break;
            case KVSampleFormat::float64:
                processSamples<KVSampleFormat::float64>(session, data, count, channels,
                                                        nonInterleaved, i, cycle);
                break;
            case KVSampleFormat::int16:
                processSamples<KVSampleFormat::int16>(session, data, count, channels,
                                                      nonInterleaved, i, cycle);
                break;
            case KVSampleFormat::int32:
                processSamples<KVSampleFormat::int32>(session, data, count, channels,
                                                      nonInterleaved, i, cycle);
                break;
        }
    }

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
            const std::int64_t left =
                static_cast<std::int64_t>(hold) - static_cast<std::int64_t>(largestFrameCount);
            session->clipHoldFrames.store(left < 1 ? 0 : static_cast<std::int32_t>(left), relaxed);
        }
    }
}

KV_TARGET_FMA void processCycleFMA(KVSoftwareVolumeSession* session,
                                   const platform::AudioBufferList* inputData,
                                   platform::AudioBufferList* outputData) {
    processCycle(session, inputData, outputData);
}

}  // namespace

std::int32_t KVSoftwareVolumeIOProc(platform::AudioObjectID /*device*/,
                                    const platform::AudioTimeStamp* /*now*/,
                                    const platform::AudioBufferList* inputData,
                                    const platform::AudioTimeStamp* /*inputTime*/,
                                    platform::AudioBufferList* outputData,
                                    const platform::AudioTimeStamp* /*outputTime*/,
                                    void* clientData) {
    auto* session = static_cast<KVSoftwareVolumeSession*>(clientData);
    if (session == nullptr || inputData == nullptr || outputData == nullptr) return 0;
    if (hasFMA()) {
        processCycleFMA(session, inputData, outputData);
    } else {
        processCycle(session, inputData, outputData);
    }
    return 0;
}
