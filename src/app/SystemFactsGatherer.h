#pragma once

#include "app/SystemReport.h"

namespace kelvane {

// Gathers the report's System facts from this machine: the build's version,
// the sound server (asked on a connection of its own, at most about a
// second), the session's environment, i2c-dev in sysfs and /dev, and the
// connected displays. Blocks; run it off the GUI thread.
[[nodiscard]] SystemFacts gatherSystemFacts();

}  // namespace kelvane
