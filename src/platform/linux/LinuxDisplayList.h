#pragma once

#include "platform/DisplayList.h"

#include <filesystem>

namespace kelvane::platform {

// Connected DRM connectors in connector order, each with its bus and the
// monitor name from its EDID. A display's id is the kernel's connector id when
// sysfs shows it, else its 1-based place among all connectors (connected or
// not), which stays put while cables come and go. Without any DRM connector
// (the proprietary NVIDIA driver) the displays are the display buses the I2C
// layer walks, as "i2c-N" with id N + 1.
class LinuxDisplayList : public DisplayList {
public:
    explicit LinuxDisplayList(std::filesystem::path sysfs = "/sys", std::filesystem::path dev = "/dev");

    std::vector<OnlineDisplay> onlineDisplays() override;

private:
    std::filesystem::path sysfsRoot;
    std::filesystem::path devRoot;
};

}  // namespace kelvane::platform
