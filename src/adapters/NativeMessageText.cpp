/*
 * Turns a bounded byte buffer into valid UTF-8. nativeMessageText walks the bytes before the first
 * NUL, and at each position sequenceLength gives either the span of a well-formed sequence, which
 * is copied unchanged, or 0 and the number of bytes one replacement character stands for. Both are
 * at least 1, so the walk advances on each pass.
 */
#include "adapters/NativeMessageText.h"

#include <cstdint>
#include <cstring>

namespace kelvane {

namespace {

constexpr const char* replacementCharacter = "\xEF\xBF\xBD";

bool inRange(std::uint8_t byte, std::uint8_t low, std::uint8_t high) { return byte >= low && byte <= high; }

// How many bytes the well-formed sequence at text[at] spans, or 0 when it is
// ill-formed; *consumed is then the length of its longest valid prefix (at
// least 1), which one replacement character stands for.
std::size_t sequenceLength(const std::uint8_t* text, std::size_t length, std::size_t at, std::size_t* consumed) {
    const std::uint8_t lead = text[at];
    *consumed = 1;
    if (lead < 0x80) return 1;
    std::size_t trailing = 0;
    // Only the second byte's range depends on the lead. The raised lower bounds after E0 and F0
    // rule out overlong forms; C0, C1, F5 to FF and stray continuation bytes reach the last
    // branch.
    std::uint8_t secondLow = 0x80;
    std::uint8_t secondHigh = 0xBF;
    if (inRange(lead, 0xC2, 0xDF)) {
        trailing = 1;
    } else if (lead == 0xE0) {
        trailing = 2;
        secondLow = 0xA0;
    } else if (inRange(lead, 0xE1, 0xEC) || inRange(lead, 0xEE, 0xEF)) {
        trailing = 2;
    } else if (lead == 0xED) {
        trailing = 2;
        secondHigh = 0x9F;  // no surrogates
    } else if (lead == 0xF0) {
        trailing = 3;
        secondLow = 0x90;
    } else if (inRange(lead, 0xF1, 0xF3)) {
        trailing = 3;
    } else if (lead == 0xF4) {
        trailing = 3;
        secondHigh = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    for (std::size_t k = 1; k <= trailing; ++k) {
        // The text ends inside a character: a final E2 82 returns 0 with *consumed at 2, so both
        // bytes become one replacement character.
        if (at + k >= length) return 0;
        const std::uint8_t byte = text[at + k];
        const bool valid = k == 1 ? inRange(byte, secondLow, secondHigh) : inRange(byte, 0x80, 0xBF);
        // The byte that broke the sequence is not consumed, as it may start a character itself: E2
        // 41 gives one replacement character, then "A".
        if (!valid) return 0;
        *consumed = k + 1;
    }
    return trailing + 1;
}

}  // namespace

std::string nativeMessageText(const char* buffer, std::size_t capacity) {
    if (buffer == nullptr || capacity == 0) {
        return {};
    }
    // The search is bounded by capacity, so a full buffer without a NUL is not read past its end.
    const void* nul = std::memchr(buffer, '\0', capacity);
    const std::size_t length =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - buffer) : capacity;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer);

    std::string text;
    text.reserve(length);
    std::size_t at = 0;
    while (at < length) {
        std::size_t consumed = 1;
        const std::size_t span = sequenceLength(bytes, length, at, &consumed);
        if (span == 0) {
            text += replacementCharacter;
            at += consumed;
        } else {
            text.append(buffer + at, span);
            at += span;
        }
    }
    return text;
}

}  // namespace kelvane
