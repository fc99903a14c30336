#pragma once

#include "platform/DisplayList.h"

#include <filesystem>

namespace kelvane::platform {

// Connected DRM connectors in connector order. A display's id is the kernel's
// connector id when sysfs shows it, else its 1-based place among all
// connectors (connected or not), which stays put while cables come and go.
class LinuxDisplayList : public DisplayList {
public:
    explicit LinuxDisplayList(std::filesystem::path sysfs = "/sys");

    std::vector<OnlineDisplay> onlineDisplays() override;

private:
    std::filesystem::path sysfsRoot;
};

} // namespace kelvane::platform
