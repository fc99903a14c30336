/*
 * Returns the version text that the build must supply as KELVANE_VERSION.
 */
#include "app/KelvaneVersion.h"

#ifndef KELVANE_VERSION
#error "KELVANE_VERSION must be defined by the build"
#endif

namespace kelvane {

const char* kelvaneVersion() noexcept { return KELVANE_VERSION; }

}  // namespace kelvane
