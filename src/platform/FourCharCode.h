#pragma once

#include <cstdint>

namespace kelvane::platform {

// A four-character code read big-endian, as the audio layer names selectors,
// scopes, formats and statuses: fourCharCode("dOut") == 0x644F7574.
constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

}  // namespace kelvane::platform
