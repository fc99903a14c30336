#pragma once

#include <cstdint>

#include "platform/FourCharCode.h"

namespace kelvane::platform {

constexpr std::uint32_t kAudioFormatLinearPCM = fourCharCode("lpcm");

constexpr std::uint32_t kAudioFormatFlagIsFloat = 0x1;
constexpr std::uint32_t kAudioFormatFlagIsSignedInteger = 0x4;
constexpr std::uint32_t kAudioFormatFlagIsNonInterleaved = 0x20;

// The encoding of a stream: the fields our callers read.
struct AudioStreamDescription {
    double mSampleRate = 0.0;        // Hz
    std::uint32_t mFormatID = 0;     // kAudioFormatLinearPCM, ...
    std::uint32_t mFormatFlags = 0;  // kAudioFormatFlag* bits
    std::uint32_t mChannelsPerFrame = 0;
    std::uint32_t mBitsPerChannel = 0;

    bool operator==(const AudioStreamDescription&) const = default;
};

}  // namespace kelvane::platform
