/*
 * Maps a stream description's flags and bit depth to one of four sample encodings, and each
 * encoding to its size in bytes. The IO code divides buffer sizes by that size to count samples.
 */
#include "native/KVSampleFormat.h"

#include "messages/MessageTable.h"
#include "native/KVError.h"

namespace platform = kelvane::platform;

std::uint32_t KVSampleFormatBytesPerSample(KVSampleFormat format) {
    switch (format) {
    case KVSampleFormat::float64:
        return 8;
    case KVSampleFormat::int16:
        return 2;
    case KVSampleFormat::float32:
    case KVSampleFormat::int32:
        return 4;
    }
    // Reached just for a value outside the enumerators; it must not be 0, since callers divide by
    // it.
    return 4;
}

bool KVResolveSampleFormat(const platform::AudioStreamDescription* streamDescription, KVSampleFormat* outFormat,
                           char* errorMessage, std::size_t errorMessageCapacity) {
    const char* unsupported = kelvane::messageText(kelvane::MessageID::tapFormatUnsupported);
    if (streamDescription == nullptr || outFormat == nullptr) {
        KVSetError(errorMessage, errorMessageCapacity, unsupported);
        return false;
    }
    if (streamDescription->mFormatID != platform::kAudioFormatLinearPCM) {
        KVSetError(errorMessage, errorMessageCapacity,
                   kelvane::messageText(kelvane::MessageID::tapFormatNotLinearPCM));
        return false;
    }
    // Read after the format check, because what the flags mean depends on the format ID.
    const std::uint32_t flags = streamDescription->mFormatFlags;
    const std::uint32_t bits = streamDescription->mBitsPerChannel;
    // Float is tested first, so 32 bits with both flags set gives float32. An unmatched width
    // falls through: 16-bit float without the integer flag ends at the error below.
    if ((flags & platform::kAudioFormatFlagIsFloat) != 0) {
        if (bits == 32) {
            *outFormat = KVSampleFormat::float32;
            return true;
        }
        if (bits == 64) {
            *outFormat = KVSampleFormat::float64;
            return true;
        }
    }
    if ((flags & platform::kAudioFormatFlagIsSignedInteger) != 0) {
        if (bits == 16) {
            *outFormat = KVSampleFormat::int16;
            return true;
        }
        if (bits == 32) {
            *outFormat = KVSampleFormat::int32;
            return true;
        }
    }
    KVSetError(errorMessage, errorMessageCapacity, unsupported);
    return false;
}
