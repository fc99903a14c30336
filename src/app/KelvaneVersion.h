#pragma once

namespace kelvane {

// The program's version, "0.1.0", from the build.
[[nodiscard]] const char* kelvaneVersion() noexcept;

}  // namespace kelvane
