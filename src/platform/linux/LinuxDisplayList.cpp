/*
 * Lists displays from the DRM connectors, or from the display I2C adapters when sysfs has no
 * connector at all. Sysfs is read afresh on each call, and only the two root paths are kept in
 * between.
 */
#include "platform/linux/LinuxDisplayList.h"

#include "platform/EDIDMonitorName.h"
#include "platform/linux/DrmConnector.h"
#include "platform/linux/I2CAdapter.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace kelvane::platform {

namespace {

std::string monitorNameAt(const std::filesystem::path& edidFile) {
    // A file that cannot be opened leaves the byte list empty, and edidMonitorName is called with
    // that.
    std::ifstream stream(edidFile, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    return edidMonitorName(bytes);
}

}  // namespace

LinuxDisplayList::LinuxDisplayList(std::filesystem::path sysfs, std::filesystem::path dev)
    : sysfsRoot(std::move(sysfs)), devRoot(std::move(dev)) {}

std::vector<OnlineDisplay> LinuxDisplayList::onlineDisplays() {
    std::vector<OnlineDisplay> displays;
    const auto connectors = readDrmConnectors(sysfsRoot);
    if (connectors.empty()) {
        for (const auto& adapter : readDisplayI2CAdapters(sysfsRoot, devRoot)) {
            // Adding 1 keeps the id above zero: i2c-0 gets id 1.
            displays.push_back({adapter.number + 1, adapter.busName(), false, adapter.busName(), {}});
        }
        return displays;
    }
    for (std::size_t i = 0; i < connectors.size(); ++i) {
        const auto& connector = connectors[i];
        if (!connector.isConnected) {
            continue;
        }
        // The index counts unconnected entries too, so a third connector without a kernel id gets
        // 3 even when the first two have no cable.
        const auto id = connector.connectorID.value_or(static_cast<std::uint32_t>(i + 1));
        displays.push_back({id, connector.name, isBuiltInConnectorType(connector.type), connector.ddcBus,
                            monitorNameAt(sysfsRoot / "class" / "drm" / connector.name / "edid")});
    }
    return displays;
}

}  // namespace kelvane::platform
