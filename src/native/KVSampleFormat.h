#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/AudioStreamDescription.h"

// The sample encodings a software volume session processes.
enum class KVSampleFormat : std::uint32_t {
    float32 = 1,
    float64 = 2,
    int16 = 3,
    int32 = 4,
};

// 4, 8, 2 or 4.
std::uint32_t KVSampleFormatBytesPerSample(KVSampleFormat format);

// Linear PCM only: 32- or 64-bit float, 16- or 32-bit signed integer. On
// success stores the format; on failure writes the message and leaves
// *outFormat untouched.
bool KVResolveSampleFormat(const kelvane::platform::AudioStreamDescription* streamDescription,
                           KVSampleFormat* outFormat, char* errorMessage, std::size_t errorMessageCapacity);
