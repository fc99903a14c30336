/*
 * Holds stereo test audio in the form the IO cycle calls take: a list pointing to one buffer,
 * which points to the samples.
 */
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/AudioBufferList.h"

namespace kelvane::testing {

// One interleaved float32 stereo buffer and the list that names it.
class StereoBuffers {
public:
    explicit StereoBuffers(std::vector<float> interleaved) : samples_(std::move(interleaved)) {
        buffer_.mNumberChannels = 2;
        // The size is in bytes: 64 frames are 128 floats, so 512 bytes.
        buffer_.mDataByteSize = static_cast<std::uint32_t>(samples_.size() * sizeof(float));
        buffer_.mData = samples_.data();
        list_.mNumberBuffers = 1;
        list_.mBuffers = &buffer_;
    }
    // frames frames of the same left and right sample.
    static StereoBuffers constant(std::size_t frames, float left, float right) {
        std::vector<float> interleaved;
        for (std::size_t i = 0; i < frames; ++i) {
            interleaved.push_back(left);
            interleaved.push_back(right);
        }
        return StereoBuffers(std::move(interleaved));
    }
    // A copy's list would still point into the original object. Deleting the copies also leaves no
    // implicit move, so constant has to return a temporary, which is built in place.
    StereoBuffers(const StereoBuffers&) = delete;
    StereoBuffers& operator=(const StereoBuffers&) = delete;

    const std::vector<float>& samples() const { return samples_; }
    platform::AudioBufferList& list() { return list_; }

private:
    std::vector<float> samples_;
    platform::AudioBuffer buffer_{};
    platform::AudioBufferList list_{};
};

}  // namespace kelvane::testing
