#pragma once

// The one place the DDC functions find their I2C bus layer: the application
// installs the platform's layer at start-up, tests install a fake.

#include "platform/I2CBusLayer.h"

#include <memory>

// Replaces the installed layer; null uninstalls it (then no bus answers).
void KVDDCInstallBusLayer(std::shared_ptr<kelvane::platform::I2CBusLayer> layer);

std::shared_ptr<kelvane::platform::I2CBusLayer> KVDDCInstalledBusLayer();
