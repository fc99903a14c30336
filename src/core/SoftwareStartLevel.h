#pragma once

#include <optional>

#include "core/VolumeSnapshot.h"

namespace kelvane {

// The level software volume starts an output at, so the loudness does not
// jump: the device's own volume carries over into it (the server's scale, the
// one the desktop shows), except that a level kept from before (in this run
// or in the settings) that is lower wins: the user left it there, and it
// never makes anything louder. Muted when either is. Without the device's
// volume (no server table): the kept level, else full scale.
[[nodiscard]] VolumeSnapshot softwareStartLevel(const std::optional<VolumeSnapshot>& deviceVolume,
                                                const std::optional<VolumeSnapshot>& kept);

}  // namespace kelvane
