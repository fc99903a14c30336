#pragma once

#include <cstddef>
#include <cstdint>

// Native functions that can fail return false and write one NUL-terminated
// message into a caller-owned buffer, cut to fit. Both do nothing when the
// buffer is null or its capacity is 0.
void KVSetError(char* errorMessage, std::size_t errorMessageCapacity, const char* message);
// "<operation> failed: <what the status means>.", the meaning in the installed
// audio hardware layer's words (its describeStatus); status 0 stands for a
// call that succeeded without giving what was asked.
void KVSetStatusError(char* errorMessage, std::size_t errorMessageCapacity, const char* operation,
                      std::int32_t status);
