/*
 * Parses a decimal process ID strictly, refusing signs, spaces and trailing text.
 */
#include "platform/linux/PulseSinkInputRecord.h"

namespace kelvane::platform {

std::optional<std::uint32_t> pulseProcessIDFromText(const char* text) {
    if (text == nullptr || *text == '\0') return std::nullopt;
    std::uint64_t value = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(*at - '0');
        // Checked after each digit, so the 64-bit value cannot wrap: "4294967296" is refused at
        // its last digit.
        if (value > 0xFFFF'FFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace kelvane::platform
