#pragma once

#include <cstdint>
#include <vector>

namespace kelvane::platform {

// A settings value of raw bytes.
using SettingsData = std::vector<std::uint8_t>;

}  // namespace kelvane::platform
