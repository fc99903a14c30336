/*
 * Publishes one borrowed layer pointer through an atomic; replacing it does not destroy the old
 * layer.
 */
#include "native/KVI2CBusLayer.h"

#include <atomic>

namespace {
std::atomic<kelvane::platform::I2CBusLayer*> installedLayer{nullptr};
}

void KVInstallI2CBusLayer(kelvane::platform::I2CBusLayer* layer) { installedLayer.store(layer); }

kelvane::platform::I2CBusLayer* KVI2CBusLayer() { return installedLayer.load(); }
