#pragma once

#include <optional>

namespace kelvane::platform {

// The lightness (0 to 255) of the foreground colour an XEmbed tray asks its
// icons to draw in (_NET_SYSTEM_TRAY_COLORS on the tray manager's window);
// none when not on X11, no tray is docked or the tray does not say.
[[nodiscard]] std::optional<int> x11TrayForegroundLightness();

}  // namespace kelvane::platform
