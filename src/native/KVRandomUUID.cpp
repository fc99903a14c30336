#include "native/KVRandomUUID.h"

#include <array>
#include <cstdint>
#include <exception>
#include <random>

bool KVMakeRandomUUID(char (&out)[KVRandomUUIDCapacity]) {
    std::array<std::uint8_t, 16> bytes{};
    try {
        // Read the system source directly for all 128 bits rather than
        // seeding a generator: a seeded engine would make UUIDs guessable
        // from a 32-bit seed.
        std::random_device source;
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            const std::uint32_t word = source();
            for (std::size_t k = 0; k < 4; ++k) {
                bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0Fu) | 0x40u);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3Fu) | 0x80u);  // RFC 4122 variant

    static constexpr char digits[] = "0123456789ABCDEF";
    std::size_t at = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out[at++] = '-';
        out[at++] = digits[bytes[i] >> 4];
        out[at++] = digits[bytes[i] & 0x0Fu];
    }
    out[at] = '\0';
    return true;
}
