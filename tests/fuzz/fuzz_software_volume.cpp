// Random stream descriptions and buffer lists through format resolution and
// the software volume IO callback: no crash, no out-of-bounds access, and
// meters and float output always within full scale.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "native/KVSampleFormat.h"
#include "native/KVSoftwareVolumeIOProc.h"
#include "native/KVSoftwareVolumeSession.h"

namespace platform = kelvane::platform;

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // A value cut short by the end of the input has its missing bytes zero, and later values are
    // all zero, so even an empty input gives a complete run. A float read with two bytes left
    // takes those as its first two and has 0 in the others.
    template <class T>
    T take() {
        T value{};
        const std::size_t n = size_ < sizeof(T) ? size_ : sizeof(T);
        std::memcpy(&value, data_, n);
        data_ += n;
        size_ -= n;
        return value;
    }

    std::size_t left() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);

    platform::AudioStreamDescription description;
    description.mSampleRate = in.take<double>();
    // This byte steers several choices: bit 7 an arbitrary format ID, bit 6 an arbitrary sample
    // width, bit 5 a 64-byte message buffer rather than size 0, and its remainder by 6 a width
    // from the table. 0x21 is 33, so linear PCM, 33 % 6 = 3 for 32 bits, and the message buffer.
    const auto formatChoice = in.take<std::uint8_t>();
    description.mFormatID = (formatChoice & 0x80) != 0 ? in.take<std::uint32_t>() : platform::kAudioFormatLinearPCM;
    description.mFormatFlags = in.take<std::uint32_t>();
    description.mChannelsPerFrame = in.take<std::uint8_t>();
    const std::uint32_t widths[] = {8, 16, 24, 32, 64, 0};
    description.mBitsPerChannel = (formatChoice & 0x40) != 0 ? in.take<std::uint32_t>() : widths[formatChoice % 6];

    KVSampleFormat format = KVSampleFormat::float32;
    char message[64];
    if (!KVResolveSampleFormat(&description, &format, message, (formatChoice & 0x20) != 0 ? sizeof message : 0)) {
        return 0;
    }

    KVSoftwareVolumeSession* session = KVSoftwareVolumeSessionAllocate(in.take<float>());
    KVSoftwareVolumeSessionApplyStreamDescription(session, description, format);

    // Bit 0 sets an equalizer profile, bit 1 enables it, bit 2 makes the pointer of an empty list
    // null, and the top three bits add up to 7 cycles to the first: 0xE3 gives an enabled profile
    // and 8 cycles.
    const auto options = in.take<std::uint8_t>();
    if ((options & 1) != 0) {
        KVSoftwareEQProfile profile{};
        profile.enabled = (options & 2) != 0;
        profile.preampDB = in.take<float>();
        profile.bandCount = in.take<std::uint8_t>();
        for (auto& band : profile.bands) band = {in.take<float>(), in.take<float>()};
        KVSoftwareVolumeSessionSetEQProfile(session, &profile);
    }

    // Up to ten buffers a side, each a size (bounded, so the run stays fast),
    // a channel count and maybe no data.
    struct Side {
        std::vector<std::vector<unsigned char>> storage;
        std::vector<platform::AudioBuffer> buffers;
        platform::AudioBufferList list{};
    };
    Side sides[2];
    for (Side& side : sides) {
        const std::uint32_t count = in.take<std::uint8_t>() % 11;
        // Both vectors get their final size here, before `list` points into `buffers`, as later
        // growth could move the entries.
        side.storage.resize(count);
        side.buffers.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t bytes = in.take<std::uint16_t>() % 4097;
            const auto flags = in.take<std::uint8_t>();
            side.storage[i].resize(bytes);
            // One byte gives both: 0x85 is 133, so 133 % 12 = 1 channel, and its top bit leaves
            // mData null while mDataByteSize keeps its value.
            side.buffers[i].mNumberChannels = flags % 12;
            side.buffers[i].mDataByteSize = bytes;
            side.buffers[i].mData = (flags & 0x80) != 0 || bytes == 0 ? nullptr : side.storage[i].data();
        }
        side.list.mNumberBuffers = count;
        side.list.mBuffers = count != 0 || (options & 4) == 0 ? side.buffers.data() : nullptr;
    }
    // The samples: whatever input is left, repeated.
    for (auto& buffer : sides[0].storage) {
        for (std::size_t j = 0; j < buffer.size(); ++j) {
            // Nothing is consumed here, so each input buffer starts from the same bytes; three
            // left over repeat as 0, 1, 2, 0. With none left the bytes count up and wrap after
            // 255.
            buffer[j] = in.left() != 0 ? data[size - in.left() + (j % in.left())] : static_cast<unsigned char>(j);
        }
    }

    const int cycles = 1 + (options >> 5);
    for (int cycle = 0; cycle < cycles; ++cycle) {
        check(KVSoftwareVolumeIOProc(0, nullptr, &sides[0].list, nullptr, &sides[1].list, nullptr, session) == 0);
        KVSoftwareLevels levels{};
        KVSoftwareVolumeSessionReadLevels(session, &levels);
        for (float level : {levels.levelL, levels.levelR, levels.peakL, levels.peakR}) {
            // NaN fails both comparisons, so it is caught as well.
            check(level >= 0.0f && level <= 1.0f);
        }
        check(session->clipHoldFrames.load() >= 0);
    }
    // Processed float samples are finite and within full scale.
    if (format == KVSampleFormat::float32) {
        const std::size_t n =
            sides[0].buffers.size() < sides[1].buffers.size() ? sides[0].buffers.size() : sides[1].buffers.size();
        for (std::size_t i = 0; i < n; ++i) {
            const platform::AudioBuffer& input = sides[0].buffers[i];
            const platform::AudioBuffer& output = sides[1].buffers[i];
            if (input.mData == nullptr || output.mData == nullptr || sides[1].list.mBuffers == nullptr ||
                sides[0].list.mBuffers == nullptr) {
                continue;
            }
            const std::uint32_t bytes =
                input.mDataByteSize < output.mDataByteSize ? input.mDataByteSize : output.mDataByteSize;
            // Only whole samples present on both sides count: with 10 and 4096 bytes, j is 0 and 4
            // and the last two bytes are left out. Output storage starts as zeros, so a sample the
            // callback does not write reads as 0 and passes.
            for (std::uint32_t j = 0; j + 4 <= bytes; j += 4) {
                float y;
                std::memcpy(&y, static_cast<const unsigned char*>(output.mData) + j, 4);
                check(std::isfinite(y) && y >= -1.0f && y <= 1.0f);
            }
        }
    }
    KVSoftwareVolumeSessionFree(session);
    return 0;
}
