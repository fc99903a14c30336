// Replies come from whatever sits on a display's I2C bus: the parser must
// accept any bytes of any length without reading outside them.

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
    const bool parsed = KVDDCParseGetReply(data, size, &volume);
    if (parsed != matched || (parsed && (volume.maximum == 0 || volume.maximum > 0xFFFF || volume.current > 0xFFFF))) {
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
