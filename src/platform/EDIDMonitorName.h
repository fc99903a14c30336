#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelvane::platform {

// The monitor name descriptor (tag 0xFC) of an EDID base block: up to 13
// characters, ended by a line feed and padded with spaces. Empty when the
// block is shorter than 128 bytes, lacks the fixed header, fails its checksum
// or has no such descriptor. Characters outside printable ASCII are dropped.
std::string edidMonitorName(std::span<const std::uint8_t> edid);

// Whether two monitor names (an EDID's, a sound device's) name the same
// monitor: equal once surrounding white space is gone and letters are
// compared without case. Empty names match nothing.
bool monitorNamesMatch(std::string_view a, std::string_view b);

}  // namespace kelvane::platform
