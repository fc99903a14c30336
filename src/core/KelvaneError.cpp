/*
 * Builds the text of a KelvaneError once, at construction, from its kind and message. Only the
 * message of `commandFailed` is shown, quoted and escaped so that it stays on one line.
 */
#include "core/KelvaneError.h"

#include <array>
#include <cstddef>

namespace kelvane {

namespace {

// A double-quoted literal: backslash, quote, tab, newline, carriage return and
// NUL get their short escapes, other control characters \u{XX}; everything
// else, UTF-8 included, is copied as it is.
std::string quotedLiteral(const std::string& text) {
    static constexpr std::array<char, 16> hexDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                                    '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::string result = "\"";
    for (const char character : text) {
        switch (character) {
        case '\\':
            result += "\\\\";
            break;
        case '"':
            result += "\\\"";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        // Left raw, a NUL would cut the text short for readers of `what()`, which returns a C
        // string.
        case '\0':
            result += "\\0";
            break;
        default: {
            // Plain `char` may be signed; without the cast a UTF-8 byte such as 0xC3 could be
            // negative, pass the `< 0x20` test and be escaped.
            const auto byte = static_cast<unsigned char>(character);
            if (byte < 0x20 || byte == 0x7F) {
                result += "\\u{";
                result += hexDigits[static_cast<std::size_t>(byte >> 4U)];
                result += hexDigits[static_cast<std::size_t>(byte & 0x0FU)];
                result += '}';
            } else {
                result += character;
            }
        }
        }
    }
    result += '"';
    return result;
}

std::string render(KelvaneError::Kind kind, const std::string& message) {
    switch (kind) {
    case KelvaneError::Kind::commandFailed:
        return "commandFailed(" + quotedLiteral(message) + ")";
    case KelvaneError::Kind::noOutputDevice:
        return "noOutputDevice";
    case KelvaneError::Kind::unsupportedDevice:
        return "unsupportedDevice";
    }
    return "commandFailed(" + quotedLiteral(message) + ")";
}

}  // namespace

// `text_` is rendered from the members, since the `message` parameter has already been moved from.
// This needs `kind_` and `message_` to stay declared before `text_`.
KelvaneError::KelvaneError(Kind kind, std::string message)
    : kind_(kind), message_(std::move(message)), text_(render(kind_, message_)) {}

}  // namespace kelvane
