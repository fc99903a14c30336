/*
 * Bounds gains and decibels, testing for non-finite input first because NaN would pass the range
 * comparisons unchanged.
 */
#include "native/KVClamp.h"

#include <cmath>

float KVClampGain(float value) {
    if (!std::isfinite(value) || value < 0.0f) return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

float KVClampDB(float value, float maximumDB) {
    if (!std::isfinite(value)) return 0.0f;
    if (value < -12.0f) return -12.0f;
    return value > maximumDB ? maximumDB : value;
}
