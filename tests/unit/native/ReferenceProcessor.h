/*
 * Applies gain, an optional preamp with five filters, and limiting to each whole sample, and keeps
 * level, peak and clip meters. The public fields are the settings and the meter results. cycle()
 * copies input to output, then runs decode(), sample() and encode() over the output bytes. Filter
 * history, peaks and the clip hold carry over from one cycle to the next, so results depend on the
 * order and size of all earlier cycles.
 */
#pragma once

// A straightforward model of the software volume signal path, kept apart
// from the code under test: the IO tests compare the callback's output with
// it byte for byte.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "native/KVSampleFormat.h"

namespace kelvane::test {

// The defaults make a filter that returns its input, so a band left unset changes nothing. a0 has
// no field: the stored coefficients are already divided by it.
struct ReferenceBiquad {
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

// The peaking band with Q = 1 after the Audio EQ Cookbook, in float.
inline ReferenceBiquad referencePeakingBand(float fs, float f, float gainDB) {
    if (fs <= 0.0f || f <= 0.0f || std::fabs(gainDB) < 0.001f) return {};
    if (f > fs * 0.5f - 1.0f) f = fs * 0.5f - 1.0f;
    const float A = std::pow(10.0f, gainDB / 40.0f);
    const float w0 = f * 6.2831855f / fs;
    const float alpha = std::sin(w0) * 0.5f;
    const float cosw = std::cos(w0);
    // With fs 48000, f 12000 and gainDB about 12.04, A is 2 and alpha 0.5, so a0 is 1.25, b0 1.6,
    // b2 0 and a2 0.6. The gain at f is then 1.6 / (1 - 0.6) = 4, which is A squared.
    const float a0 = 1.0f + alpha / A;
    ReferenceBiquad r;
    r.b0 = (1.0f + alpha * A) / a0;
    r.b1 = (-2.0f * cosw) / a0;
    r.b2 = (1.0f - alpha * A) / a0;
    r.a1 = r.b1;
    r.a2 = (1.0f - alpha / A) / a0;
    return r;
}

struct ReferenceBuffer {
    std::uint32_t channels = 0;
    std::vector<unsigned char> bytes;
    bool present = true;  // false: a null data pointer
};

class ReferenceProcessor {
public:
    KVSampleFormat format = KVSampleFormat::float32;
    bool nonInterleaved = false;
    std::uint32_t channelCount = 2;
    double sampleRate = 48000.0;
    float gain = 1.0f;
    float preamp = 1.0f;
    bool eq = false;
    ReferenceBiquad bands[5];

    float levelL = 0, levelR = 0, peakL = 0, peakR = 0;
    std::int64_t clipHold = 0;

    // Processes input into output (in place, as the callback does).
    void cycle(const std::vector<ReferenceBuffer>& input, std::vector<ReferenceBuffer>& output) {
        const std::size_t n = std::min(input.size(), output.size());
        const std::uint32_t size = bytesPerSample();
        float p0 = 0, p1 = 0;
        bool clipped = false;
        std::uint32_t largest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!input[i].present || !output[i].present) continue;
            const std::size_t bytes = std::min(input[i].bytes.size(), output[i].bytes.size());
            if (bytes == 0) continue;
            std::memcpy(output[i].bytes.data(), input[i].bytes.data(), bytes);
            std::uint32_t channels = output[i].channels;
            // A buffer without a count of its own holds one channel when non-interleaved, else
            // channelCount, but at least 1 so that the divisions below are defined.
            if (channels == 0) channels = nonInterleaved ? 1 : (channelCount ? channelCount : 1);
            const auto frames = static_cast<std::uint32_t>(output[i].bytes.size() / size / channels);
            largest = std::max(largest, frames);
            for (std::size_t j = 0; j < bytes / size; ++j) {
                const auto channel = static_cast<std::uint32_t>(nonInterleaved ? i : j % channels);
                unsigned char* at = output[i].bytes.data() + j * size;
                const float y = sample(channel, decode(at), clipped);
                encode(at, y);
                float& level = channel == 0 ? p0 : p1;
                if (channel < 2 && std::fabs(y) > level) level = std::fabs(y);
            }
        }
        levelL = p0;
        levelR = p1;
        peakL = std::max(p0, peakL * 0.94f);
        peakR = std::max(p1, peakR * 0.94f);
        if (clipped) {
            // Counted in frames: 28800 at 48000 Hz, which cycles of 512 frames without clipping
            // run down to 0 in 57 cycles.
            clipHold = static_cast<std::int64_t>(sampleRate * 0.6);
        } else if (clipHold >= 1) {
            clipHold = std::max<std::int64_t>(clipHold - largest, 0);
        }
    }

    std::uint32_t bytesPerSample() const {
        switch (format) {
        case KVSampleFormat::float64:
            return 8;
        case KVSampleFormat::int16:
            return 2;
        default:
            return 4;
        }
    }

private:
    float history_[8][5][4] = {};

    float sample(std::uint32_t channel, float x, bool& clipped) {
        float y = x * gain;
        if (eq) {
            float v = x * gain * preamp;
            // Channels above 7 share the last slot.
            float(&slot)[5][4] = history_[channel > 7 ? 7 : channel];
            for (int k = 0; k < 5; ++k) {
                const ReferenceBiquad& c = bands[k];
                float* h = slot[k];  // x1, x2, y1, y2
                // The nesting fixes the order of rounding: b1 * x1 is rounded first, then each fma
                // rounds once. A plain sum could differ in the last bit and break a byte for byte
                // comparison.
                const float out = std::fma(
                    -c.a2, h[3], std::fma(-c.a1, h[2], std::fma(c.b2, h[1], std::fma(c.b0, v, c.b1 * h[0]))));
                h[1] = h[0];
                h[0] = v;
                h[3] = h[2];
                h[2] = out;
                v = out;
            }
            y = v;
        }
        if (y > 1.0f || y < -1.0f) clipped = true;
        // Must come before the clamp, which would pass NaN through and turn infinity into full
        // scale. An infinite y has already set clipped; NaN has not, since its comparisons are
        // false.
        if (std::isnan(y) || std::isinf(y)) return 0.0f;
        return std::clamp(y, -1.0f, 1.0f);
    }

    float decode(const unsigned char* at) const {
        switch (format) {
        case KVSampleFormat::float32: {
            float s;
            std::memcpy(&s, at, 4);
            return s;
        }
        case KVSampleFormat::float64: {
            double s;
            std::memcpy(&s, at, 8);
            return static_cast<float>(s);
        }
        case KVSampleFormat::int16: {
            std::int16_t s;
            std::memcpy(&s, at, 2);
            // -32768 gives slightly less than -1, so at gain 1 without eq it sets clipped and is
            // written back as -32767.
            return static_cast<float>(s) / 32767.0f;
        }
        case KVSampleFormat::int32: {
            std::int32_t s;
            std::memcpy(&s, at, 4);
            return static_cast<float>(static_cast<double>(s) / 2147483647.0);
        }
        }
        return 0.0f;
    }

    void encode(unsigned char* at, float y) const {
        switch (format) {
        case KVSampleFormat::float32:
            std::memcpy(at, &y, 4);
            break;
        case KVSampleFormat::float64: {
            const auto d = static_cast<double>(y);
            std::memcpy(at, &d, 8);
            break;
        }
        case KVSampleFormat::int16: {
            // In the default rounding mode halves go to the even number: 0.5 gives 16383.5, stored
            // as 16384.
            const auto s = static_cast<std::int16_t>(std::nearbyint(y * 32767.0f));
            std::memcpy(at, &s, 2);
            break;
        }
        case KVSampleFormat::int32: {
            // The product is formed in double because 2147483647 as a float rounds up to
            // 2147483648, which int32 cannot hold.
            const auto s = static_cast<std::int32_t>(std::nearbyint(static_cast<double>(y) * 2147483647.0));
            std::memcpy(at, &s, 4);
            break;
        }
        }
    }
};

}  // namespace kelvane::test
