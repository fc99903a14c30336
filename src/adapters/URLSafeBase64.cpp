/*
 * Encodes in one pass: each three bytes become four characters, and one or two bytes left over
 * become two or three.
 */
#include "adapters/URLSafeBase64.h"

#include <cstdint>

namespace kelvane {

std::string urlSafeBase64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    // Rounds up to whole groups, so the text never outgrows it: 4 bytes reserve 8 characters and
    // use 6.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t index = 0;
    for (; index + 3 <= bytes.size(); index += 3) {
        // The cast to unsigned char keeps bytes from 0x80 up from sign-extending over their
        // neighbours' bits.
        const std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index])) << 16 |
                                    static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index + 1])) << 8 |
                                    static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index + 2]));
        text += kAlphabet[(group >> 18) & 0x3F];
        text += kAlphabet[(group >> 12) & 0x3F];
        text += kAlphabet[(group >> 6) & 0x3F];
        text += kAlphabet[group & 0x3F];
    }
    const std::size_t rest = bytes.size() - index;
    if (rest > 0) {
        // The missing low bytes count as zero: "A" (0x41) gives indices 16 and 16, "QQ".
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index])) << 16;
        if (rest == 2) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index + 1])) << 8;
        text += kAlphabet[(group >> 18) & 0x3F];
        text += kAlphabet[(group >> 12) & 0x3F];
        if (rest == 2) text += kAlphabet[(group >> 6) & 0x3F];
    }
    return text;
}

}  // namespace kelvane
