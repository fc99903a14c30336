#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::platform {

// One DRM connector as sysfs shows it under class/drm.
struct DrmConnector {
    unsigned card = 0;
    std::string name;  // "card0-HDMI-A-1"
    std::string type;  // "HDMI-A"
    bool isConnected = false;
    std::optional<std::uint32_t> connectorID;  // the kernel's id, when sysfs has it
    std::string ddcBus;                        // "i2c-5", empty when the connector has none

    bool operator==(const DrmConnector&) const = default;
};

// Every connector of every card: cards in numeric order, on each its
// connectors by kernel id when all have one, else by name (numbers compared
// as numbers). A connector's bus is its `ddc` link, else an `i2c-M` folder
// inside it (a DisplayPort AUX channel).
std::vector<DrmConnector> readDrmConnectors(const std::filesystem::path& sysfsRoot);

// eDP, LVDS and DSI panels are built into the machine.
bool isBuiltInConnectorType(std::string_view type);

// "i2c-12" gives 12; anything else gives none.
std::optional<unsigned> i2cBusNumber(std::string_view name);

}  // namespace kelvane::platform
