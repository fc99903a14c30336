/*
 * Turns one equalizer band into filter coefficients with the usual peaking formulas, dividing
 * through by a0.
 */
#include "native/KVBiquadCoefficients.h"

#include <cmath>

KVBiquadCoefficients KVDesignPeakingBand(float sampleRate, float frequencyHz, float gainDB) {
    // Negated comparisons so that NaN inputs give identity as well.
    if (!(sampleRate > 0.0f) || !(frequencyHz > 0.0f) || !(std::fabs(gainDB) >= 0.001f)) {
        return KVBiquadIdentity;
    }
    float f = frequencyHz;
    // At 48000 Hz the limit is 23999 Hz, which keeps w0 just under pi and alpha above zero.
    const float nyquistLimit = sampleRate * 0.5f - 1.0f;
    if (f > nyquistLimit) f = nyquistLimit;
    const float a = std::pow(10.0f, gainDB / 40.0f);
    const float w0 = f * 6.2831855f / sampleRate;
    const float s = std::sin(w0);
    const float c = std::cos(w0);
    // alpha is sin(w0) / (2Q), and with Q = 1 that is half the sine.
    const float alpha = s * 0.5f;
    const float d = 1.0f + alpha / a;
    KVBiquadCoefficients result{};
    result.b0 = (1.0f + alpha * a) / d;
    result.b1 = (-2.0f * c) / d;
    result.b2 = (1.0f - alpha * a) / d;
    result.a1 = result.b1;
    result.a2 = (1.0f - alpha / a) / d;
    return result;
}
