/*
 * Keeps one shared layer behind a mutex. Lookup copies the shared_ptr under the lock, so a
 * caller's layer survives a later replacement.
 */
#include "native/KVDDCBusLayerInstallation.h"

#include <mutex>
#include <utility>

namespace {

std::mutex installationMutex;
std::shared_ptr<kelvane::platform::I2CBusLayer> installedLayer;

} // namespace

void KVDDCInstallBusLayer(std::shared_ptr<kelvane::platform::I2CBusLayer> layer) {
    const std::lock_guard lock(installationMutex);
    installedLayer = std::move(layer);
}

std::shared_ptr<kelvane::platform::I2CBusLayer> KVDDCInstalledBusLayer() {
    const std::lock_guard lock(installationMutex);
    return installedLayer;
}
