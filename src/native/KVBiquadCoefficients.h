#pragma once

// One biquad normalised so that a0 = 1:
// y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct KVBiquadCoefficients {
    float b0;
    float b1;
    float b2;
    float a1;
    float a2;

    bool operator==(const KVBiquadCoefficients&) const = default;
};

constexpr KVBiquadCoefficients KVBiquadIdentity = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// The peaking band of the equalizer, quality factor 1, in 32-bit float.
// Identity for fs <= 0, frequencyHz <= 0 or |gainDB| < 0.001; a frequency
// above fs / 2 - 1 is designed at fs / 2 - 1. gainDB is taken as given
// (clamping is the caller's).
KVBiquadCoefficients KVDesignPeakingBand(float sampleRate, float frequencyHz, float gainDB);
