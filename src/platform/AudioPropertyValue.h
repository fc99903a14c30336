#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/AudioStreamDescription.h"

namespace kelvane::platform {

// A property's value or a read's qualifier. Object IDs, four-character codes
// and flags are uint32; volumes are float; names and UIDs are text. monostate
// is "no value", e.g. a successful read that yields no text.
using AudioPropertyValue = std::variant<std::monostate, std::uint32_t, float, std::string, AudioStreamDescription>;

}  // namespace kelvane::platform
