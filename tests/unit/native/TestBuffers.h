/*
 * Owns the sample bytes together with a table of buffer entries that point into them, and exposes
 * the table as a buffer list. A test builds it from sizes or typed samples, hands list() to the
 * code it exercises, and reads the result back from the same storage. The byte vectors are not
 * resized after construction, which keeps the entries' pointers valid.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/AudioBufferList.h"

namespace kelvane::test {

// Buffers of raw bytes and a buffer list pointing at them.
class TestBuffers {
public:
    // One buffer per entry of byteSizes, each of the given channel count.
    TestBuffers(const std::vector<std::uint32_t>& byteSizes, std::uint32_t channelsPerBuffer)
        : storage_(byteSizes.size()), buffers_(byteSizes.size()) {
        for (std::size_t i = 0; i < byteSizes.size(); ++i) {
            storage_[i].assign(byteSizes[i], 0);
            buffers_[i].mNumberChannels = channelsPerBuffer;
            buffers_[i].mDataByteSize = byteSizes[i];
            buffers_[i].mData = storage_[i].empty() ? nullptr : storage_[i].data();
        }
        list_.mNumberBuffers = static_cast<std::uint32_t>(buffers_.size());
        list_.mBuffers = buffers_.data();
    }

    template <class T>
    static TestBuffers of(const std::vector<std::vector<T>>& samples, std::uint32_t channelsPerBuffer) {
        std::vector<std::uint32_t> sizes;
        for (const auto& buffer : samples) sizes.push_back(static_cast<std::uint32_t>(buffer.size() * sizeof(T)));
        TestBuffers buffers(sizes, channelsPerBuffer);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (!samples[i].empty()) std::memcpy(buffers.storage_[i].data(), samples[i].data(), sizes[i]);
        }
        return buffers;
    }

    template <class T>
    std::vector<T> samples(std::size_t buffer) const {
        // Trailing bytes too few for a whole T are dropped: 10 bytes read as float give 2 samples.
        std::vector<T> out(storage_[buffer].size() / sizeof(T));
        if (!out.empty()) std::memcpy(out.data(), storage_[buffer].data(), out.size() * sizeof(T));
        return out;
    }

    const std::vector<unsigned char>& bytes(std::size_t buffer) const { return storage_[buffer]; }
    // Overwrites a buffer's bytes in place (the list keeps pointing at them).
    void fill(std::size_t buffer, const std::vector<unsigned char>& bytes) {
        // Copies the shorter of the two lengths, so bytes past a short source keep their old
        // values.
        std::memcpy(storage_[buffer].data(), bytes.data(), std::min(bytes.size(), storage_[buffer].size()));
    }
    void fill(std::size_t buffer, unsigned char byte) {
        std::fill(storage_[buffer].begin(), storage_[buffer].end(), byte);
    }
    // Edits to an entry's size or pointer change only what the list describes; samples() and
    // bytes() still read the storage.
    platform::AudioBuffer& buffer(std::size_t index) { return buffers_[index]; }
    platform::AudioBufferList& list() { return list_; }

    // Moving the vectors keeps their heap blocks, so the mData pointers stay valid. Declaring this
    // constructor also removes the implicit copy, whose entries would point into the source
    // object's storage.
    TestBuffers(TestBuffers&& other) noexcept
        : storage_(std::move(other.storage_)), buffers_(std::move(other.buffers_)), list_(other.list_) {
        list_.mBuffers = buffers_.data();
    }

private:
    std::vector<std::vector<unsigned char>> storage_;
    std::vector<platform::AudioBuffer> buffers_;
    platform::AudioBufferList list_{};
};

}  // namespace kelvane::test
