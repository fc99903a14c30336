#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane::platform {

struct OnlineDisplay {
    std::uint32_t id = 0;
    std::string name;  // the connector's name, "card0-HDMI-A-1"
    bool isBuiltIn = false;
    std::string busName;      // the I2C bus that reaches it, "i2c-5"; empty when unknown
    std::string monitorName;  // the name the monitor gives itself; empty when unknown

    bool operator==(const OnlineDisplay&) const = default;
};

// The displays that are online now, in a fixed order.
class DisplayList {
public:
    virtual ~DisplayList() = default;

    virtual std::vector<OnlineDisplay> onlineDisplays() = 0;
};

}  // namespace kelvane::platform
