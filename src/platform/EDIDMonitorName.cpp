/*
 * Reads a monitor's name out of raw EDID bytes and compares such names leniently. Reading first
 * rejects a block with the wrong size, header or checksum, then looks through the four descriptor
 * slots for a name. Both functions share one trimming helper, so padding affects neither result.
 */
#include "platform/EDIDMonitorName.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <numeric>

namespace kelvane::platform {

namespace {

constexpr std::size_t blockLength = 128;
constexpr std::array<std::uint8_t, 8> header = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr std::array<std::size_t, 4> descriptorOffsets = {54, 72, 90, 108};
constexpr std::uint8_t monitorNameTag = 0xFC;
constexpr std::size_t descriptorTextOffset = 5;
constexpr std::size_t descriptorTextLength = 13;

// Narrows the view without copying, so the result points into the caller's text. The cast is
// needed because isspace is undefined for negative char values.
std::string_view trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string edidMonitorName(std::span<const std::uint8_t> edid) {
    if (edid.size() < blockLength || !std::equal(header.begin(), header.end(), edid.begin())) {
        return {};
    }
    // The 128 bytes, checksum byte included, must add up to a multiple of 256. Later extension
    // blocks are not summed.
    const auto sum = std::accumulate(edid.begin(), edid.begin() + blockLength, 0u);
    if (sum % 256 != 0) {
        return {};
    }
    for (const auto offset : descriptorOffsets) {
        // The last slot covers bytes 108 to 125, so the size check above keeps every slot in
        // range.
        const auto descriptor = edid.subspan(offset, 18);
        // A display descriptor starts 00 00 00 tag 00; a timing never starts 00 00.
        if (descriptor[0] != 0 || descriptor[1] != 0 || descriptor[2] != 0 || descriptor[3] != monitorNameTag) {
            continue;
        }
        std::string name;
        for (const auto byte : descriptor.subspan(descriptorTextOffset, descriptorTextLength)) {
            if (byte == 0x0A || byte == 0x00) {
                break;
            }
            if (byte >= 0x20 && byte < 0x7F) {
                name.push_back(static_cast<char>(byte));
            }
        }
        // The first name descriptor decides, even when its text trims to nothing.
        return std::string(trimmed(name));
    }
    return {};
}

bool monitorNamesMatch(std::string_view a, std::string_view b) {
    a = trimmed(a);
    b = trimmed(b);
    // Equal sizes also keep the comparison below from reading past the end of `b`.
    if (a.empty() || a.size() != b.size()) {
        return false;
    }
    return std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace kelvane::platform
