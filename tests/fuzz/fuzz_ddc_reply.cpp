// Replies come from whatever sits on a display's I2C bus: the parser must
// accept any bytes of any length without reading outside them, and take a
// value only from a reply whose checksum holds.

#include "native/KVDDCMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t position = 0;
    const bool matched = KVDDCFindReplyMatch(data, size, &position);
    if (matched && (position > 6 || position + 9 >= size)) {
        __builtin_trap();
    }

    KVDDCSpeakerVolume volume{0, 0};
    const auto check = KVDDCCheckGetReply(data, size, &volume);
    const bool parsed = KVDDCParseGetReply(data, size, &volume);
    if (parsed != (check == KVDDCReplyValid) || (parsed && !matched)) {
        __builtin_trap();
    }
    if (parsed) {
        if (volume.maximum == 0 || volume.maximum > 0xFFFF || volume.current > 0xFFFF || position + 10 >= size ||
            KVDDCReplyChecksum(data + position, 10) != data[position + 10]) {
            __builtin_trap();
        }
    }
    if ((check == KVDDCReplyValid || check == KVDDCReplyCorrupt) && !matched) {
        __builtin_trap();
    }

    // As the bus walk sees it: at most 16 bytes in a zeroed buffer.
    std::uint8_t reply[KVDDCReplyCapacity] = {};
    std::memcpy(reply, data, size < sizeof reply ? size : sizeof reply);
    KVDDCSpeakerVolume fromBuffer{0, 0};
    if (KVDDCParseGetReply(reply, sizeof reply, &fromBuffer) && fromBuffer.maximum == 0) {
        __builtin_trap();
    }
    return 0;
}
