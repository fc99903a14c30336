#pragma once

#include <string>
#include <string_view>

namespace kelvane {

// The bytes of `bytes` in Base64 with the URL-safe alphabet ("-" for "+",
// "_" for "/") and no "=" padding: "abc" gives "YWJj", "~~~" gives "fn5-".
[[nodiscard]] std::string urlSafeBase64(std::string_view bytes);

}  // namespace kelvane
