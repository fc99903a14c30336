#pragma once

#include "platform/I2CBusLayer.h"

#include <filesystem>
#include <string_view>

namespace kelvane::platform {

// I2C buses through i2c-dev. The order: DRM cards in order, on each its
// connected connectors in order, each connector's bus. When the system shows
// no DRM connector at all, the /dev/i2c-* nodes whose adapter name marks a
// display bus, in numeric order. Opening needs read and write access to the
// node (the i2c-dev module loaded, the user in the node's group).
class LinuxI2CBusLayer : public I2CBusLayer {
public:
    explicit LinuxI2CBusLayer(std::filesystem::path sysfs = "/sys", std::filesystem::path dev = "/dev");

    std::vector<I2CBus> buses() override;
    std::unique_ptr<I2CConnection> open(const I2CBus& bus) override;

    // Adapter names graphics drivers give their display buses.
    static bool isDisplayAdapterName(std::string_view name);

private:
    std::filesystem::path sysfsRoot;
    std::filesystem::path devRoot;
};

} // namespace kelvane::platform
