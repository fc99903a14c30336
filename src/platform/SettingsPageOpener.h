#pragma once

#include <string_view>

namespace kelvane::platform {

// Opens a desktop settings page named by an address such as "settings:sound"
// (see GlassDialSettingsDestination).
class SettingsPageOpener {
public:
    virtual ~SettingsPageOpener() = default;

    // Whether a settings program was started. An unknown address, or a desktop
    // without any listed program, starts nothing.
    virtual bool openSettingsPage(std::string_view address) = 0;
};

}  // namespace kelvane::platform
