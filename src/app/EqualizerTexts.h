#pragma once

#include <string_view>

namespace kelvane {

// The equalizer screen's fixed texts by key, or "" for an unknown key.
[[nodiscard]] std::string_view equalizerText(std::string_view key);

}  // namespace kelvane
