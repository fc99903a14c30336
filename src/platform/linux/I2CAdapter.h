#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::platform {

// An I2C adapter the kernel knows, whether or not i2c-dev gives it a node.
struct I2CAdapter {
    unsigned number = 0;  // i2c-N
    std::string name;     // the adapter's name in sysfs

    std::string busName() const { return "i2c-" + std::to_string(number); }
    bool operator==(const I2CAdapter&) const = default;
};

// Adapters seen under sysfs or as /dev/i2c-N nodes, in numeric order.
std::vector<I2CAdapter> readI2CAdapters(const std::filesystem::path& sysfsRoot, const std::filesystem::path& devRoot);

// The adapters among them whose names graphics drivers give display buses.
std::vector<I2CAdapter> readDisplayI2CAdapters(const std::filesystem::path& sysfsRoot,
                                               const std::filesystem::path& devRoot);

bool isDisplayAdapterName(std::string_view name);

}  // namespace kelvane::platform
