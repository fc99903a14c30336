#include "platform/linux/LinuxDisplayList.h"

#include "platform/linux/DrmConnector.h"

#include <utility>

namespace kelvane::platform {

LinuxDisplayList::LinuxDisplayList(std::filesystem::path sysfs) : sysfsRoot(std::move(sysfs)) {}

std::vector<OnlineDisplay> LinuxDisplayList::onlineDisplays() {
    std::vector<OnlineDisplay> displays;
    const auto connectors = readDrmConnectors(sysfsRoot);
    for (std::size_t i = 0; i < connectors.size(); ++i) {
        const auto& connector = connectors[i];
        if (!connector.isConnected) {
            continue;
        }
        const auto id = connector.connectorID.value_or(static_cast<std::uint32_t>(i + 1));
        displays.push_back({id, connector.name, isBuiltInConnectorType(connector.type)});
    }
    return displays;
}

} // namespace kelvane::platform
