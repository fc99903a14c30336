#pragma once

// Where the running instance answers on the session bus.
namespace kelvane::KelvaneControlNames {

inline constexpr const char* service = "app.kelvane.Kelvane";
inline constexpr const char* path = "/app/kelvane/Kelvane";
inline constexpr const char* interface = "app.kelvane.Kelvane";

}  // namespace kelvane::KelvaneControlNames
