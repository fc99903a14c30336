#pragma once

#include "platform/I2CBusLayer.h"

// The one I2C bus layer the DDC functions use. Installed once at start-up (a
// fake in tests); the caller keeps it alive for as long as it is installed.
// Null until installed, and then no bus answers.
void KVInstallI2CBusLayer(kelvane::platform::I2CBusLayer* layer);
kelvane::platform::I2CBusLayer* KVI2CBusLayer();
