#pragma once

// Linear gain into [0, 1]; a non-finite value gives 0.
float KVClampGain(float value);
// Decibels into [-12, maximumDB]; a non-finite value gives 0.
float KVClampDB(float value, float maximumDB);
