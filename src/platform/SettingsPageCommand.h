#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::platform {

// The program and arguments that show a settings page ("settings:sound",
// "settings:keyboard-shortcuts") on this desktop: the program of the desktop
// named in `currentDesktop` (XDG_CURRENT_DESKTOP, a colon-separated list) when
// it is installed, else the first installed program of the known desktops.
// None for an unknown address or when nothing listed is installed. The result
// is an argument list for starting without a shell; the address never reaches it.
[[nodiscard]] std::optional<std::vector<std::string>> settingsPageCommand(
    std::string_view address, std::string_view currentDesktop,
    const std::function<bool(const std::string& program)>& isInstalled);

}  // namespace kelvane::platform
