#pragma once

#include "platform/I2CBusLayer.h"
#include "platform/MonotonicClock.h"
#include "platform/linux/I2CDeviceCalls.h"

#include <chrono>
#include <filesystem>
#include <string_view>

namespace kelvane::platform {

// I2C buses through i2c-dev. The order: DRM cards in order, on each its
// connected external connectors in order, each connector's bus; built-in
// panels (eDP, LVDS, DSI) carry no speakers and are left out. When the system
// shows no DRM connector at all, or a connected external connector shows no
// bus (the proprietary NVIDIA driver), the display adapters from the i2c-dev
// scan follow, in numeric order. Opening needs read and write access to the
// node (the i2c-dev module loaded, the user in the node's group).
//
// Each transaction holds an advisory lock on the node, as other DDC programs
// do, so none of them writes between our write and our read.
class LinuxI2CBusLayer : public I2CBusLayer {
public:
    // How long one transfer may hang (I2C_TIMEOUT, in steps of 10 ms).
    static constexpr std::chrono::milliseconds transferTimeout{200};
    // How long a transaction waits for another program's lock.
    static constexpr std::chrono::milliseconds lockWait{500};
    static constexpr std::chrono::milliseconds lockPoll{5};

    explicit LinuxI2CBusLayer(std::filesystem::path sysfs = "/sys", std::filesystem::path dev = "/dev",
                              I2CDeviceCalls& calls = I2CDeviceCalls::system(),
                              MonotonicClock& clock = MonotonicClock::system());

    std::vector<I2CBus> buses() override;
    std::unique_ptr<I2CConnection> open(const I2CBus& bus, I2CStatus* failure) override;

    // Adapter names graphics drivers give their display buses.
    static bool isDisplayAdapterName(std::string_view name);

private:
    std::filesystem::path sysfsRoot;
    std::filesystem::path devRoot;
    I2CDeviceCalls& calls;
    MonotonicClock& clock;
};

}  // namespace kelvane::platform
