#pragma once

#include <cstdint>

namespace kelvane::platform {

// One buffer of samples: interleaved frames of mNumberChannels channels, or a
// single channel of a non-interleaved stream. mData may be null.
struct AudioBuffer {
    std::uint32_t mNumberChannels = 0;
    std::uint32_t mDataByteSize = 0;
    void* mData = nullptr;
};

// The buffers of one IO cycle. mBuffers points at mNumberBuffers buffers
// owned by whoever made the list; a null mBuffers holds no buffer.
struct AudioBufferList {
    std::uint32_t mNumberBuffers = 0;
    AudioBuffer* mBuffers = nullptr;
};

}  // namespace kelvane::platform
